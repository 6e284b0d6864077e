#pragma once
// Reads the PLC's date/time words into the clock, or writes the clock into
// them and to the PLC, for one communication.

#include "platform/comm/kq/CommunicationProxy.h"
#include "tags/cs/DateTimeAbs.h"

#include <memory>
#include <mutex>

namespace Tag {
namespace CS {
namespace detail {

class DateTimeSyncer {
 public:
  // holder: the slot's place of the date/time holder in use.
  DateTimeSyncer(const kq::CommunicationProxy& proxy, const std::unique_ptr<DateTimeAbs>* holder)
      : m_proxy(proxy), m_holder(holder) {}

  // False when the read failed or the words are no valid date and time
  // (the clock is then left alone).
  bool SyncRead();
  bool SyncWrite();
  void SetCommunication(const kq::CommunicationProxy& proxy);

 private:
  kq::CommunicationProxy Proxy() const;

  mutable std::mutex m_mutex;
  kq::CommunicationProxy m_proxy;
  const std::unique_ptr<DateTimeAbs>* m_holder;
};

}  // namespace detail
}  // namespace CS
}  // namespace Tag
