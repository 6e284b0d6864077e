#include "alarm/ServiceAbs.h"

#include "alarm/AlarmTextService.h"
#include "alarm/ServiceBackend.h"

#include <boost/make_shared.hpp>

namespace Alarm {

ServiceAbs::ServiceAbs(const boost::shared_ptr<ServiceBackend>& backend,
                       const boost::shared_ptr<AlarmTextService>& texts)
    : backend_(backend), texts_(texts), userLog_(boost::make_shared<UserLogNull>())
{
}

ServiceAbs::~ServiceAbs() {}

void ServiceAbs::SetUserLog(const boost::shared_ptr<UserLogAbs>& log)
{
    userLog_ = log ? log : boost::make_shared<UserLogNull>();
}

bool ServiceAbs::SetWindow(WindowAbs* window) { return backend_->SetWindow(window); }
void ServiceAbs::ResetWindow(WindowAbs* window) { backend_->ResetWindow(window); }
std::uint32_t ServiceAbs::GetEntryCount() const { return backend_->GetEntryCount(); }
AlarmContainer::iterator ServiceAbs::Begin() { return backend_->Begin(); }
AlarmContainer::const_iterator ServiceAbs::Begin() const
{
    return static_cast<const ServiceBackend&>(*backend_).Begin();
}
AlarmContainer::iterator ServiceAbs::End() { return backend_->End(); }
AlarmContainer::const_iterator ServiceAbs::End() const { return static_cast<const ServiceBackend&>(*backend_).End(); }
bool ServiceAbs::AwaitsAcknowledge(const Alarm& entry) const { return backend_->AwaitsAcknowledge(entry); }
int ServiceAbs::Refresh(int first, int second) { return backend_->Refresh(first, second); }
const std::string& ServiceAbs::GetFilterText() const { return backend_->GetFilterText(); }
void ServiceAbs::SetFilter(bool active, const std::string& text) { backend_->SetFilter(active, text); }
bool ServiceAbs::IsFilterActive() const { return backend_->IsFilterActive(); }
std::string ServiceAbs::GetText(const Alarm& entry) const { return texts_ ? texts_->GetText(entry) : std::string(); }

void ServiceAbs::SaveWindowEntries(const std::string& path, char separator, std::uint32_t dateFilter,
                                   bool ignoreTextFilter, bool withSeverity)
{
    backend_->SaveWindowEntries(path, separator, dateFilter, ignoreTextFilter, withSeverity);
}

void ServiceAbs::SaveHistory(bool systemOnly, const std::string& path, char separator, std::uint32_t dateFilter,
                             bool withSeverity)
{
    backend_->SaveHistory(systemOnly, path, separator, dateFilter, withSeverity);
}

bool ServiceAbs::IsHistoryFull() const { return backend_->IsHistoryFull(); }
void ServiceAbs::GetKeptEntries(AlarmContainer& out) const { backend_->GetKeptEntries(out); }

} // namespace Alarm
