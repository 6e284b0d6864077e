#pragma once
// Starts the communications of a loaded project: brings each into its
// stored start-up state, then distributes the tags to read once and the
// gateway slaves to fill and starts the start-up synchronisation thread
// (not with all communications switched off by the command line).

#include "tags/startup/CommunicationsModifier.h"
#include "tags/startup/StartupSynchronisation.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Value;

namespace KPN {
namespace DeSer {
namespace Tag {

class CommunicationsStarter {
public:
    // A tag read once at start-up (its communication index decides where).
    void AddReadOnce(Value& value);
    // A gateway slave and its master.
    void AddSlave(Value& slave, Value& master);

    // state: the stored start-up state (its communications in index
    // order); commandLineOff: "-commoff"; markSynced (i): communication i
    // is synchronised. Throws std::out_of_range for a tag of an index
    // outside the communications or a slave of an index above 7.
    void Start(CommunicationStartState state, bool commandLineOff, std::function<void(unsigned)> markSynced,
               detail::StartupSynchronisation::Timing timing = detail::StartupSynchronisation::Timing());
    // Ends the synchronisation thread (shutdown).
    void Stop();
    detail::StartupSynchronisation* GetSynchronisation() const { return sync_.get(); }

private:
    std::vector<Value*> readOnce_;
    std::vector<std::pair<Value*, Value*>> slaves_;
    std::unique_ptr<detail::StartupSynchronisation> sync_;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
