#include "tags/sysvalue/CommunicationSyncObserver.h"

#include "project/values/Value.h"
#include "tags/cs/ServiceAbs.h"

namespace Tag {
namespace SystemValue {

CommunicationSyncObserver::CommunicationSyncObserver(CS::ServiceAbs* service,
                                                     boost::shared_ptr<detail::CommunicationSyncStatus> status,
                                                     std::function<Value*()> allSynced,
                                                     std::uint8_t communication, Value& watched)
    : service_(service),
      status_(std::move(status)),
      allSynced_(std::move(allSynced)),
      communication_(communication),
      watched_(watched)
{
}

void CommunicationSyncObserver::OnValueChanged(DataModel::DataAbs*)
{
    const bool synced = watched_.AsBool();
    if (service_ != nullptr) {
        service_->UpdateStatus(communication_, synced);
    }
    if (synced) {
        status_->MarkSynced(communication_);
    }
    if (status_->IsComplete()) {
        Value* all = allSynced_ ? allSynced_() : nullptr;
        if (all != nullptr) {
            all->Set(synced);
        }
    }
}

}  // namespace SystemValue
}  // namespace Tag
