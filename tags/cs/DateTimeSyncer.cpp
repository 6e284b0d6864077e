#include "tags/cs/DateTimeSyncer.h"

namespace Tag {
namespace CS {
namespace detail {

kq::CommunicationProxy DateTimeSyncer::Proxy() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return proxy_;
}

void DateTimeSyncer::SetCommunication(const kq::CommunicationProxy& proxy)
{
    std::lock_guard<std::mutex> lock(mutex_);
    proxy_ = proxy;
}

bool DateTimeSyncer::SyncRead()
{
    DateTimeAbs& holder = **holder_;
    if (!holder.GetData().empty()) {
        const kq::CommunicationProxy proxy = Proxy();
        if (!proxy || !proxy.PriorityReadSync(holder.GetData())) {
            return false;
        }
    }
    return holder.SetSystemTime();
}

bool DateTimeSyncer::SyncWrite()
{
    DateTimeAbs& holder = **holder_;
    if (!holder.WriteCurrentTime()) {
        return false;
    }
    if (holder.GetData().empty()) {
        return true;
    }
    const kq::CommunicationProxy proxy = Proxy();
    return proxy && proxy.PriorityWriteSync(holder.GetData());
}

}  // namespace detail
}  // namespace CS
}  // namespace Tag
