#include "alarm/ServiceAbs.h"

#include "alarm/AlarmTextService.h"
#include "alarm/ServiceBackend.h"

#include <boost/make_shared.hpp>

namespace Alarm {

ServiceAbs::ServiceAbs(const boost::shared_ptr<ServiceBackend>& backend,
                       const boost::shared_ptr<AlarmTextService>& texts)
    : m_backend(backend), m_texts(texts), m_userLog(boost::make_shared<UserLogNull>()) {}

ServiceAbs::~ServiceAbs() {}

void ServiceAbs::SetUserLog(const boost::shared_ptr<UserLogAbs>& log) {
  m_userLog = log ? log : boost::make_shared<UserLogNull>();
}

bool ServiceAbs::SetWindow(WindowAbs* window) { return m_backend->SetWindow(window); }
void ServiceAbs::ResetWindow(WindowAbs* window) { m_backend->ResetWindow(window); }
std::uint32_t ServiceAbs::GetEntryCount() const { return m_backend->GetEntryCount(); }
AlarmContainer::iterator ServiceAbs::Begin() { return m_backend->Begin(); }
AlarmContainer::const_iterator ServiceAbs::Begin() const {
  return static_cast<const ServiceBackend&>(*m_backend).Begin();
}
AlarmContainer::iterator ServiceAbs::End() { return m_backend->End(); }
AlarmContainer::const_iterator ServiceAbs::End() const { return static_cast<const ServiceBackend&>(*m_backend).End(); }
bool ServiceAbs::AwaitsAcknowledge(const Alarm& entry) const { return m_backend->AwaitsAcknowledge(entry); }
int ServiceAbs::Refresh(int first, int second) { return m_backend->Refresh(first, second); }
const std::string& ServiceAbs::GetFilterText() const { return m_backend->GetFilterText(); }
void ServiceAbs::SetFilter(bool active, const std::string& text) { m_backend->SetFilter(active, text); }
bool ServiceAbs::IsFilterActive() const { return m_backend->IsFilterActive(); }
std::string ServiceAbs::GetText(const Alarm& entry) const { return m_texts ? m_texts->GetText(entry) : std::string(); }

void ServiceAbs::SaveWindowEntries(const std::string& path, char separator, std::uint32_t dateFilter,
                                   bool ignoreTextFilter, bool withSeverity) {
  m_backend->SaveWindowEntries(path, separator, dateFilter, ignoreTextFilter, withSeverity);
}

void ServiceAbs::SaveHistory(bool systemOnly, const std::string& path, char separator, std::uint32_t dateFilter,
                             bool withSeverity) {
  m_backend->SaveHistory(systemOnly, path, separator, dateFilter, withSeverity);
}

bool ServiceAbs::IsHistoryFull() const { return m_backend->IsHistoryFull(); }
void ServiceAbs::GetKeptEntries(AlarmContainer& out) const { m_backend->GetKeptEntries(out); }

}  // namespace Alarm
