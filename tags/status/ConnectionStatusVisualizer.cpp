/*
 * Waits after a connection comes back and reports it to the user only if it is still up.
 * OnTagChanged turns the edges of the value into starting or cancelling one timer; when that
 * fires, OnTimer queries the communication itself and raises the message if the returned flag is
 * set. The timer and message functions come from Settings and can be replaced.
 */
#include "tags/status/ConnectionStatusVisualizer.h"

#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Manager.h"
#include "project/values/Value.h"
#include "sysmsg/SystemMessage.h"
#include "utility/TimerRegistry.h"

namespace Tag {
namespace detail {

// Keeps a reference to value, which must therefore outlive this object.
ConnectionStatusVisualizer::ConnectionStatusVisualizer(Value& value, int communicationIndex, Settings settings)
    : m_ok([&value]() { return value.GetBool(); }),
      m_communicationIndex(communicationIndex),
      m_settings(std::move(settings)),
      m_self(std::make_shared<ConnectionStatusVisualizer*>(this)) {
  if (!m_settings.raiseInfo) {
    m_settings.raiseInfo = [](const std::string& text) { SystemMessage::Info(text); };
  }
  // Both timer functions are defaulted together, since an id has meaning only to the timer service
  // that issued it.
  if (!m_settings.startTimer) {
    m_settings.startTimer = [](std::uint32_t ms, const boost::function<void()>& function) {
      return KPN::Utility::TimerRegistry::Instance().Start(ms, function);
    };
    m_settings.cancelTimer = [](std::uint32_t id) { KPN::Utility::TimerRegistry::Instance().Cancel(id); };
  }
}

ConnectionStatusVisualizer::~ConnectionStatusVisualizer() {
  CancelTimer();
  m_self.reset();
}

void ConnectionStatusVisualizer::OnTagChanged(DataModel::DataAbs*) {
  if (m_ok.Rising()) {
    StartTimer();
  } else if (m_ok.Falling()) {
    CancelTimer();
  }
}

void ConnectionStatusVisualizer::StartTimer() {
  CancelTimer();
  std::weak_ptr<ConnectionStatusVisualizer*> weak = m_self;
  m_timerId = m_settings.startTimer(ConfirmationDelayMs, [weak]() {
    if (auto self = weak.lock()) {
      (*self)->OnTimer();
    }
  });
  m_timerActive = true;
}

void ConnectionStatusVisualizer::CancelTimer() {
  if (m_timerActive) {
    // A caller that supplies only startTimer leaves cancelTimer empty, and calling an empty
    // std::function throws.
    if (m_settings.cancelTimer) {
      m_settings.cancelTimer(m_timerId);
    }
    m_timerActive = false;
  }
}

void ConnectionStatusVisualizer::OnTimer() {
  // The timer has fired: it needs no cancelling any more.
  m_timerActive = false;
  kq::Core::Command::FlagCommandB query;
  const kq::CommunicationProxy proxy = kq::Manager::Instance().GetCommunication(m_communicationIndex);
  if (proxy) {
    proxy.Execute(query);
  }
  if (query.flag != 0) {
    // For an index outside 0 to 7, or without displayText, the name is empty and the text becomes
    // ": Communication OK".
    const std::string name = m_settings.displayText && m_communicationIndex >= 0 && m_communicationIndex <= 7
                                 ? m_settings.displayText(static_cast<unsigned>(m_communicationIndex))
                                 : std::string();
    m_settings.raiseInfo(name + ": Communication OK");
  }
}

}  // namespace detail
}  // namespace Tag
