#include "tags/cs/CommunicationSlot.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/Value.h"

namespace Tag {
namespace CS {
namespace detail {

CommunicationSlot::CommunicationSlot(const std::vector<Value*>& control, const std::vector<Value*>& status,
                                     const std::vector<Value*>& dateTime, const kq::CommunicationProxy& communication)
    : m_control(control), m_status(status), m_communication(communication) {
  if (dateTime.empty()) {
    m_dateTime.first.reset(new DateTimeNull);
  } else {
    m_dateTime.first.reset(new DateTimeWords(dateTime));
  }
  m_dateTime.second.reset(new DateTimeNull);
  m_status.SetCommunication(communication);
}

CommunicationSlot::~CommunicationSlot() { SetModifier(nullptr); }

void CommunicationSlot::SetModifier(const std::shared_ptr<ControlModifierAbs>& modifier) {
  for (Value* word : m_control.GetValues()) {
    if (m_modifier && word != nullptr) {
      word->GetData()->RemoveObserver(m_modifier.get());
    }
  }
  m_modifier = modifier;
  for (Value* word : m_control.GetValues()) {
    if (m_modifier && word != nullptr) {
      word->GetData()->AddObserver(m_modifier.get());
    }
  }
}

void CommunicationSlot::SetCommunication(const kq::CommunicationProxy& communication) {
  m_communication = communication;
  m_status.SetCommunication(communication);
  if (m_modifier) {
    m_modifier->SetCommunication(communication);
  }
}

void CommunicationSlot::ReplaceDateTime(std::unique_ptr<DateTimeAbs> holder) {
  m_dateTime.second = std::move(m_dateTime.first);
  m_dateTime.first = std::move(holder);
}

}  // namespace detail
}  // namespace CS
}  // namespace Tag
