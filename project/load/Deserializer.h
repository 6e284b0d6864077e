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
  boost::shared_ptr<Q2QServiceStarter> GetQ2QServiceStarter() const { return m_q2qStarter; }

  // Results, for the project tables, the tool and tests.
  const TagDefContainer& GetContainer() const { return *m_container; }
  const TagSets& GetTagSets() const { return *m_sets; }
  const StringMap& GetTexts() const { return *m_texts; }
  const std::vector<TagCommRecord>& GetRecords() const { return m_records; }
  const CommunicationSet* GetCommunications() const { return m_communications.get(); }
  SystemValueFactoryAbs& GetSystemValueFactory() const { return *m_systemValues; }
  void SetRegistrationObserver(RegistrationObserverAbs* observer) { m_observer = observer; }
  // The start-up trace of the load; null writes nothing.
  void SetTrace(LoadTraceAbs* trace) { m_trace = trace; }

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

  SectionReader& m_reader;
  ProjectAbs& m_project;
  const std::uint8_t* m_header;
  std::uint8_t m_commCount = 0;
  Factory& m_factory;
  TagServicesAbs& m_tagServices;
  boost::shared_ptr<PlexbuildAbs> m_plexbuild;
  std::vector<TagCommRecord> m_records;
  std::unique_ptr<CommunicationSet> m_communications;
  std::unique_ptr<StringMap> m_texts;
  std::unique_ptr<std::vector<std::string>> m_addressTexts;
  std::unique_ptr<::Tag::Gateway::Container> m_gateways;
  std::unique_ptr<RegistrationContext> m_context;
  // Shared with the Q2Q service starter, which needs the same entries.
  boost::shared_ptr<TagDefContainer> m_container;
  std::unique_ptr<TagSets> m_sets;
  // Until the registration has taken its answers.
  std::unique_ptr<AheadRegistrar> m_ahead;
  boost::shared_ptr<CommunicationsStarterAbs> m_starter;
  std::map<Value*, std::uint32_t> m_bitReferences;
  boost::shared_ptr<Q2QServiceStarter> m_q2qStarter;
  boost::shared_ptr<SystemValueFactoryAbs> m_systemValues;
  boost::shared_ptr<kq::Error::ObserverAbs> m_errorReporter;
  RegistrationObserverAbs* m_observer = nullptr;
  LoadTraceAbs* m_trace = nullptr;
};

// Creates the system values 132, 136 and 112-120 that the project does not
// have, stores them with the tag services and registers them with the
// project.
void EnsureSystemValues(ProjectAbs& project, TagServicesAbs& tagServices, SystemValueFactoryAbs& factory);

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
