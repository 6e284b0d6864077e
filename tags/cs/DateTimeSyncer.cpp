#include "tags/cs/DateTimeSyncer.h"

namespace Tag {
namespace CS {
namespace detail {

kq::CommunicationProxy DateTimeSyncer::Proxy() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_proxy;
}

void DateTimeSyncer::SetCommunication(const kq::CommunicationProxy& proxy) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_proxy = proxy;
}

bool DateTimeSyncer::SyncRead() {
  DateTimeAbs& holder = **m_holder;
  if (!holder.GetData().empty()) {
    const kq::CommunicationProxy proxy = Proxy();
    if (!proxy || !proxy.PriorityReadSync(holder.GetData())) {
      return false;
    }
  }
  return holder.SetSystemTime();
}

bool DateTimeSyncer::SyncWrite() {
  DateTimeAbs& holder = **m_holder;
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
