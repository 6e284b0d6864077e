#pragma once
// The tag part of a project load: creates the communications, reads the
// tag section and the communication sections, sorts the communication tags
// into sets, registers them and prepares their subscriptions.

#include "project/file/StringMap.h"
#include "project/load/Factory.h"
#include "project/tags/CommunicationSet.h"
#include "project/tags/GatewayContainer.h"
#include "project/tags/RegistrationContext.h"
#include "project/tags/TagCommRecord.h"
#include "project/tags/TagDefContainer.h"
#include "project/tags/TagSets.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ProjectAbs;
class Value;

namespace kq {
namespace Error {
class ObserverAbs;
}
}  // namespace kq

namespace KPN {
namespace DeSer {

class LoadTraceAbs;
class SectionReader;
class TagServicesAbs;

namespace Tag {

class AheadRegistrar;
class RegistrationObserverAbs;
class SystemValueFactoryAbs;

// The communication status and sync tables of the tag services hold eight
// communications.
constexpr unsigned MaxCommunications = 8;

class Deserializer {
public:
    Deserializer(SectionReader& reader, ProjectAbs& project, const std::uint8_t* header, Factory& factory,
                 TagServicesAbs& tagServices);
    ~Deserializer();
    Deserializer(const Deserializer&) = delete;
    Deserializer& operator=(const Deserializer&) = delete;

    // False after a reported failure; the exceptions of the readers and of
    // the registration pass through.
    bool Deserialize();
    void StartCommunications();
    boost::shared_ptr<Q2QServiceStarter> GetQ2QServiceStarter() const { return q2qStarter_; }

    // Results, for the project tables, the tool and tests.
    const TagDefContainer& GetContainer() const { return *container_; }
    const TagSets& GetTagSets() const { return *sets_; }
    const StringMap& GetTexts() const { return *texts_; }
    const std::vector<TagCommRecord>& GetRecords() const { return records_; }
    const CommunicationSet* GetCommunications() const { return communications_.get(); }
    SystemValueFactoryAbs& GetSystemValueFactory() const { return *systemValues_; }
    void SetRegistrationObserver(RegistrationObserverAbs* observer) { observer_ = observer; }
    // The start-up trace of the load; null writes nothing.
    void SetTrace(LoadTraceAbs* trace) { trace_ = trace; }

private:
    bool DeserializeTagPart();
    void RegisterTags();
    // The start-up synchronisation reads a gateway slave through its
    // master's communication: the slave's data object is registered there
    // too, under the master's address (simple tags).
    void RegisterSlavesWithMasters();
    void DeserializeTags();
    void SetUpSubscriptions();
    void AttachBusyObservers();
    void SetUpGateways();
    void ResolveBitReferences();

    SectionReader& reader_;
    ProjectAbs& project_;
    const std::uint8_t* header_;
    std::uint8_t commCount_ = 0;
    Factory& factory_;
    TagServicesAbs& tagServices_;
    boost::shared_ptr<PlexbuildAbs> plexbuild_;
    std::vector<TagCommRecord> records_;
    std::unique_ptr<CommunicationSet> communications_;
    std::unique_ptr<StringMap> texts_;
    std::unique_ptr<std::vector<std::string>> addressTexts_;
    std::unique_ptr<::Tag::Gateway::Container> gateways_;
    std::unique_ptr<RegistrationContext> context_;
    // Shared with the Q2Q service starter, which needs the same entries.
    boost::shared_ptr<TagDefContainer> container_;
    std::unique_ptr<TagSets> sets_;
    // Until the registration has taken its answers.
    std::unique_ptr<AheadRegistrar> ahead_;
    boost::shared_ptr<CommunicationsStarterAbs> starter_;
    std::map<Value*, std::uint32_t> bitReferences_;
    boost::shared_ptr<Q2QServiceStarter> q2qStarter_;
    boost::shared_ptr<SystemValueFactoryAbs> systemValues_;
    boost::shared_ptr<kq::Error::ObserverAbs> errorReporter_;
    RegistrationObserverAbs* observer_ = nullptr;
    LoadTraceAbs* trace_ = nullptr;
};

// Creates the system values 132, 136 and 112-120 that the project does not
// have, stores them with the tag services and registers them with the
// project.
void EnsureSystemValues(ProjectAbs& project, TagServicesAbs& tagServices, SystemValueFactoryAbs& factory);

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
