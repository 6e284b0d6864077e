#pragma once
// Everything the control/status exchange keeps for one communication: its
// control words, status words, date/time word holders and the proxy.

#include "platform/comm/kq/CommunicationProxy.h"
#include "tags/cs/Control.h"
#include "tags/cs/DateTimeAbs.h"
#include "tags/cs/Status.h"
#include "tags/cs/ControlModifierAbs.h"

#include <memory>
#include <utility>
#include <vector>

namespace Tag {
namespace CS {
namespace detail {

class CommunicationSlot {
 public:
  CommunicationSlot(const CommunicationSlot&) = delete;
  CommunicationSlot& operator=(const CommunicationSlot&) = delete;
  CommunicationSlot(const std::vector<Value*>& control, const std::vector<Value*>& status,
                    const std::vector<Value*>& dateTime, const kq::CommunicationProxy& communication);
  // Detaches the modifier from the control words first.
  ~CommunicationSlot();

  // Replaces the modifier that watches the control words.
  void SetModifier(const std::shared_ptr<ControlModifierAbs>& modifier);
  ControlModifierAbs* GetModifier() const { return m_modifier.get(); }

  Control& GetControl() { return m_control; }
  const Control& GetControl() const { return m_control; }
  Status& GetStatus() { return m_status; }
  const Status& GetStatus() const { return m_status; }
  // First: the holder the handshake uses; second: the one it replaced.
  std::pair<std::unique_ptr<DateTimeAbs>, std::unique_ptr<DateTimeAbs>>& GetDateTime() { return m_dateTime; }
  const std::pair<std::unique_ptr<DateTimeAbs>, std::unique_ptr<DateTimeAbs>>& GetDateTime() const {
    return m_dateTime;
  }
  // Puts a new holder first and keeps the old first one second.
  void ReplaceDateTime(std::unique_ptr<DateTimeAbs> holder);
  const kq::CommunicationProxy& GetCommunication() const { return m_communication; }
  void SetCommunication(const kq::CommunicationProxy& communication);

 private:
  Control m_control;
  Status m_status;
  std::pair<std::unique_ptr<DateTimeAbs>, std::unique_ptr<DateTimeAbs>> m_dateTime;
  kq::CommunicationProxy m_communication;
  std::shared_ptr<ControlModifierAbs> m_modifier;
};

}  // namespace detail
}  // namespace CS
}  // namespace Tag
