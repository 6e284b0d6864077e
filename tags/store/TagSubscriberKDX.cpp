#include "tags/store/TagSubscriberKDX.h"

#include "tags/store/CheckedIndex.h"

#include "project/values/Value.h"
#include "sysmsg/SystemMessage.h"

#include "platform/comm/kq/Manager.h"

TagSubscriberKDX::TagSubscriberKDX(const TagSubscriberKDX& other) : TagSubscriberAbs(other)
{
    std::lock_guard<std::mutex> lock(other.lock_);
    addLists_ = other.addLists_;
    removeLists_ = other.removeLists_;
}

void TagSubscriberKDX::SetCommunicationCount(std::uint8_t count)
{
    std::lock_guard<std::mutex> lock(lock_);
    addLists_.resize(count);
    removeLists_.resize(count);
    TagSubscriberAbs::SetCommunicationCount(count);
}

void TagSubscriberKDX::DoSubscribe(Value* value) { Collect(addLists_, value); }

void TagSubscriberKDX::DoUnsubscribe(Value* value) { Collect(removeLists_, value); }

void TagSubscriberKDX::Collect(std::vector<kq::Core::DataList>& lists, Value* value)
{
    std::lock_guard<std::mutex> lock(lock_);
    const std::uint8_t index = value->GetCommunicationIndex();
    if (index == Value::NoCommunication)
        return;
    Tag::CheckedAt(lists, index).push_back(value->GetData());
}

void TagSubscriberKDX::Commit()
{
    std::lock_guard<std::mutex> lock(lock_);
    const std::uint8_t count = GetCommunicationCount();
    for (std::uint8_t i = 0; i < count; ++i) {
        kq::CommunicationProxy proxy = kq::Manager::Instance().GetCommunication(i);
        if (!proxy)
            continue;
        if (!proxy.Subscribe(Tag::CheckedAt(addLists_, i), Tag::CheckedAt(removeLists_, i), [](bool) {}))
            SystemMessage::Error("Internal Error when trying to update subscriptions", SystemMessage::ActionContinue);
    }
    for (auto& list : addLists_)
        list.clear();
    for (auto& list : removeLists_)
        list.clear();
}

kq::Core::DataList TagSubscriberKDX::GetPendingAdds(std::uint8_t communication) const
{
    std::lock_guard<std::mutex> lock(lock_);
    return Tag::CheckedAt(addLists_, communication);
}

kq::Core::DataList TagSubscriberKDX::GetPendingRemoves(std::uint8_t communication) const
{
    std::lock_guard<std::mutex> lock(lock_);
    return Tag::CheckedAt(removeLists_, communication);
}
