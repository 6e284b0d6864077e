#include "tags/store/TagSubscriberKVB.h"

#include "tags/rpc/ClientAbs.h"

#include "project/values/Value.h"

namespace {
// Value flag of the tags a web process takes from the runtime process.
constexpr std::uint8_t SharedWithRuntime = 0x20;
}  // namespace

TagSubscriberKVB::TagSubscriberKVB(const boost::shared_ptr<Tag::Rpc::ClientAbs>& client) : client_(client) {}

void TagSubscriberKVB::DoSubscribe(Value* value)
{
    if (value->HasFlag(SharedWithRuntime))
        subscribeList_.push_back(value->GetData());
}

void TagSubscriberKVB::DoUnsubscribe(Value* value)
{
    if (value->HasFlag(SharedWithRuntime))
        unsubscribeList_.push_back(value->GetData());
}

void TagSubscriberKVB::Commit()
{
    if (client_) {
        client_->Unsubscribe(unsubscribeList_);
        client_->Subscribe(subscribeList_);
    }
    unsubscribeList_.clear();
    subscribeList_.clear();
}
