#pragma once
// Starts the communications of a loaded project: brings each into its
// stored start-up state, then distributes the tags to read once and the
// gateway slaves to fill and starts the start-up synchronisation thread
// (not with all communications switched off by the command line).

#include "project/load/Factory.h"
#include "tags/startup/CommunicationsModifier.h"
#include "tags/startup/StartupSynchronisation.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Value;

namespace KPN {
namespace DeSer {
namespace Tag {

struct RegistrationContext;
struct TagSets;

// The loaded project's communications in their stored start-up state: from
// the configuration's application state, the project, the driver library's
// parameters and the value store.
CommunicationStartState MakeCommunicationStartState(const RegistrationContext& context);

// The runtime's product of the deserialization factory.
boost::shared_ptr<CommunicationsStarterAbs> CreateCommunicationsStarter(const RegistrationContext& context,
                                                                        TagSets& sets);

class CommunicationsStarter : public CommunicationsStarterAbs {
 public:
  // Communications with a start-up sync status value (ids 0x71-0x78).
  static constexpr std::uint32_t MaxSyncStatusValues = 8;

  // Tags and gateway slaves are added by the caller (tests).
  CommunicationsStarter() = default;
  // The starter of a loaded project: Start() distributes the tags of the
  // sets marked "read once" and the gateway slaves, and starts.
  CommunicationsStarter(const RegistrationContext& context, TagSets& sets);
  ~CommunicationsStarter() override;

  // With the project's context: every communication into its start-up
  // state, then the start-up synchronisation; a set-up that fails raises
  // the internal-error message.
  void Start() override;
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
  detail::StartupSynchronisation* GetSynchronisation() const { return m_sync.get(); }

 private:
  void CountReadOnce(unsigned index);
  void AddTagsOfSets();

  const RegistrationContext* m_context = nullptr;
  TagSets* m_sets = nullptr;
  // A tag read once: its data object and its communication's index,
  // taken where the tag was found (the load's entries know both), so
  // that Start need not visit every value again.
  struct ReadOnce {
    DataModel::DataAbs* data;
    unsigned index;
  };
  std::vector<ReadOnce> m_readOnce;
  // How many of m_readOnce each communication reads, by its index: the
  // room of each communication's list (a hint, not a check).
  std::vector<std::size_t> m_readOnceCounts;
  // A gateway slave and the communication index of its master.
  std::vector<std::pair<Value*, unsigned>> m_slaves;
  std::unique_ptr<detail::StartupSynchronisation> m_sync;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
