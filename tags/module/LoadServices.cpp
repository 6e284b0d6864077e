#include "tags/module/LoadServices.h"

#include "platform/comm/kq/Manager.h"
#include "project/ProjectAbs.h"
#include "tags/comm/CommunicationAccess.h"
#include "tags/cs/ServiceAbs.h"
#include "tags/module/ControlStatusOfService.h"
#include "tags/module/Services.h"
#include "tags/gateway/Service.h"
#include "project/file/SectionReader.h"
#include "tags/module/ServiceFactory.h"
#include "tags/store/TagNameTable.h"
#include "tags/store/TagSubscriber.h"
#include "tags/sysvalue/Factory.h"

namespace Tag {

LoadServices::LoadServices(ValueStoreAbs* store, const boost::shared_ptr<ServiceFactory>& serviceFactory,
                           const boost::shared_ptr<Gateway::ServiceAbs>& gateways)
    : TagServicesNull(store), m_serviceFactory(serviceFactory), m_gateways(gateways) {}

LoadServices::~LoadServices() = default;

boost::shared_ptr<KPN::DeSer::Tag::SystemValueFactoryAbs> LoadServices::CreateSystemValueFactory(ProjectAbs& project) {
  if (!m_serviceFactory) return TagServicesNull::CreateSystemValueFactory(project);
  return m_serviceFactory->CreateSystemValueFactory(&project);
}

namespace {

// The control, status or acknowledge words of the project; none when the
// project registered no such word.
std::vector<Value*> HandshakeWords(const ProjectAbs& project, std::uint32_t id) {
  try {
    return project.GetSystemValues(id);
  } catch (const UnkownSystemValueID&) {
    return std::vector<Value*>();
  }
}

}  // namespace

void LoadServices::InitializeControlStatus(ProjectAbs& project) {
  if (m_controlStatusSetUp || !m_serviceFactory) return;
  const boost::shared_ptr<Services> services = m_serviceFactory->GetAttachedServices();
  CS::ServiceAbs* status = ControlStatusServiceOf(services.get());
  if (!status) return;
  m_controlStatusSetUp = true;
  std::vector<kq::CommunicationProxy> communications;
  const unsigned count = kq::Manager::Instance().GetNumCommunications();
  for (unsigned i = 0; i < count; ++i)
    communications.push_back(kq::Manager::Instance().GetCommunication(static_cast<int>(i)));
  // A project without such words gets a slot per communication and no
  // handshake.
  status->Setup(HandshakeWords(project, 0xF0), HandshakeWords(project, 0xF1), HandshakeWords(project, 0xF2),
                communications);
}

void LoadServices::SetCommunicationCount(std::uint8_t count) {
  CommunicationAccess::Instance().SetNumCommunications(count);
  TagSubscriber::Instance().SetCommunicationCount(count);
}

void LoadServices::Subscribe(Value& value) { TagSubscriber::Instance().Subscribe(&value); }

void LoadServices::AddStartupValueByType(std::uint8_t dataTypeCode, Value& value) {
  CommunicationAccess::Instance().RegisterTagByType(dataTypeCode, &value);
}

void LoadServices::AddStartupValue(Value& value, bool front) {
  CommunicationAccess::Instance().AddToErrorRefreshList(&value, front);
}

void LoadServices::AddGateway(Value& master, Value& slave) {
  if (m_gateways) m_gateways->AddGateway(master, slave);
}

bool LoadServices::LoadTagNameTable(KPN::DeSer::SectionReader& reader, std::uint32_t offset, std::uint16_t count) {
  // A table that does not lie inside the file fails the load, naming it.
  if (!TagServicesNull::LoadTagNameTable(reader, offset, count)) return false;
  TagNameTable* table = TagNameTable::Installed();
  return !table || table->Load(reader.Stream(), offset, count);
}

}  // namespace Tag
