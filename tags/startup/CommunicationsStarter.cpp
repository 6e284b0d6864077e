#include "tags/startup/CommunicationsStarter.h"

#include "project/values/Value.h"

#include <stdexcept>

namespace KPN {
namespace DeSer {
namespace Tag {

void CommunicationsStarter::AddReadOnce(Value& value)
{
    readOnce_.push_back(&value);
}

void CommunicationsStarter::AddSlave(Value& slave, Value& master)
{
    slaves_.emplace_back(&slave, &master);
}

void CommunicationsStarter::Start(CommunicationStartState state, bool commandLineOff,
                                  std::function<void(unsigned)> markSynced,
                                  detail::StartupSynchronisation::Timing timing)
{
    const std::vector<kq::CommunicationProxy> communications = state.communications;
    CommunicationsModifier(std::move(state)).ModifyAll();

    const std::size_t n = communications.size();
    std::vector<detail::ReadOnceEntry> reads(n);
    for (std::size_t i = 0; i < n; ++i) {
        reads[i].proxy = communications[i];
    }
    for (Value* value : readOnce_) {
        reads.at(value->GetCommunicationIndex()).tags.push_back(value->GetData());
    }
    ::Tag::CommunicationAccess::SyncSlot* slots = ::Tag::CommunicationAccess::Instance().GetSyncSlots();
    if (n > 1) {
        for (const auto& pair : slaves_) {
            const unsigned own = pair.first->GetCommunicationIndex();
            const unsigned master = pair.second->GetCommunicationIndex();
            if (own >= ::Tag::CommunicationAccess::SyncSlotCount || master >= ::Tag::CommunicationAccess::SyncSlotCount) {
                throw std::out_of_range("array<>: index out of range");
            }
            slots[own].communicationIndex = static_cast<std::int32_t>(own);
            slots[own].readers[master].data.push_back(pair.first->GetData());
        }
    }
    if (commandLineOff) {
        return;
    }
    sync_.reset(new detail::StartupSynchronisation(std::move(reads), slots, std::move(markSynced), timing));
    sync_->Start();
}

void CommunicationsStarter::Stop()
{
    if (sync_) {
        sync_->Stop();
    }
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
