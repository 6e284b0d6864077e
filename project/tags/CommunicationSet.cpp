#include "project/tags/CommunicationSet.h"

#include "project/ProjectAbs.h"
#include "platform/comm/kq/Manager.h"
#include "project/tags/Identifiers.h"
#include "project/tags/PlexbuildAbs.h"
#include "project/tags/TagRuntimeData.h"
#include "sysmsg/SystemMessage.h"

#include <stdexcept>

namespace KPN {
namespace DeSer {
namespace Tag {

CommunicationSet::CommunicationSet(ProjectAbs& project, PlexbuildAbs& plexbuild, std::uint8_t count)
    : m_project(project), m_plexbuild(plexbuild), m_creators(count), m_proxies(count) {}

std::size_t CommunicationSet::Check(std::uint8_t index) const {
  if (index == InvalidCommIndexValue) throw InvalidCommIndex();
  if (index >= m_proxies.size()) throw std::out_of_range("invalid vector<T> subscript");
  return index;
}

const kq::CommunicationProxy& CommunicationSet::GetProxy(std::uint8_t index) const { return m_proxies[Check(index)]; }

void CommunicationSet::SetProxy(std::uint8_t index, const kq::CommunicationProxy& proxy) {
  m_proxies[Check(index)] = proxy;
}

const boost::shared_ptr<KQL::CreatorAbs>& CommunicationSet::GetCreator(std::uint8_t index) const {
  return m_creators[Check(index)];
}

void CommunicationSet::SetCreator(std::uint8_t index, const boost::shared_ptr<KQL::CreatorAbs>& creator) {
  m_creators[Check(index)] = creator;
}

bool CommunicationSet::UsesNumericAddresses(std::uint8_t index) const {
  return m_creators[Check(index)]->UsesNumericAddresses();
}

std::uint16_t CommunicationSet::GetLifeTimeCycle(std::uint8_t index) const {
  if (index == InvalidCommIndexValue) throw InvalidCommIndex();
  try {
    return ToUnsignedShort(m_plexbuild.GetParameters(index).lifeTimeCycle);
  } catch (const KQL::BadConversion& e) {
    SystemMessage::Error(std::string("LifeTimeCycle is invalid (use default 10s): Conversion error: ") + e.what(),
                         SystemMessage::ActionContinue);
  } catch (const KQL::Exception& e) {
    SystemMessage::Error(std::string("LifeTimeCycle is invalid (use default 10s): ") + e.what(),
                         SystemMessage::ActionContinue);
  }
  return 10;
}

void ReportCommunicationError(std::uint8_t index, const std::string& text, const char* detail) {
  std::string message = "Communication " + std::to_string(unsigned(index)) + ": " + text;
  if (detail) message += std::string(": ") + detail;
  SystemMessage::Error(message, SystemMessage::ActionContinue);
}

bool CommunicationCreator::CreateAll() {
  bool all = true;
  for (unsigned i = 0; i < m_set.GetCount(); ++i) {
    if (!CreateOne(std::uint8_t(i))) all = false;
  }
  return all;
}

bool CommunicationCreator::CreateOne(std::uint8_t index) {
  ProjectAbs& project = m_set.GetProject();
  boost::shared_ptr<KQL::CreatorAbs> creator;
  try {
    creator = m_set.GetPlexbuild().GetCreator(index);
  } catch (const KQL::Exception& e) {
    ReportCommunicationError(index, e.what(), nullptr);
  }
  if (!creator) return false;
  m_set.SetCreator(index, creator);
  // No serial-interface override is configured for any communication, so
  // the creator keeps its own interface.
  creator->SetBuildCount(project.GetBuildCount());
  creator->SetDataDirectory(project.GetDataDirectory().c_str());
  creator->SetProjectDirectory(project.GetProjectDirectory().c_str());
  creator->SetUngracefulCommShutdown(project.UseUngracefulCommShutdown());

  boost::shared_ptr<kq::CommunicationPropertyBag> properties;
  try {
    properties = creator->CreateCommunicationProperties(m_set.GetPlexbuild().GetParameters(index));
    if (properties && properties->Empty())
      ReportCommunicationError(index, "Communication properties failed to initialize", nullptr);
  } catch (const KQL::Exception& e) {
    ReportCommunicationError(index, "Communication properties failed to initialize", e.what());
  }
  if (!properties || properties->Empty()) return false;

  kq::detail::Manager& manager = kq::Manager::Instance();
  const int number = manager.CreateCommunication(*properties);
  kq::CommunicationProxy proxy;
  if (number == kq::detail::Manager::Refused) {
    const boost::shared_ptr<kq::Error::MessageAbs> error = manager.GetLastErrorMessage(true);
    if (error)
      ReportCommunicationError(index, "Communication creation failed", error->GetMessageW().c_str());
    else
      ReportCommunicationError(index, "Communication creation failed", nullptr);
  } else {
    proxy = manager.GetCommunication(number);
    m_set.SetProxy(index, proxy);
    project.SetCommunicationNumber(index, number);
  }
  const bool accepted = RegisterStatusTag(proxy);
  return proxy.IsEmpty() || accepted;
}

bool CommunicationCreator::RegisterStatusTag(const kq::CommunicationProxy& proxy) {
  TagRuntimeData& data = m_set.GetProject().GetTagRuntimeData();
  const std::size_t size = data.AddCommunicationStatus();
  kq::Core::Tag::Special::CommunicationStatusTag tag(data.GetCommunicationStatus(size - 1).GetData());
  return proxy.RegisterTag(tag);
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
