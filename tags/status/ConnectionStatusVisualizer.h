#pragma once
// Confirms a re-established connection to the user: after the
// communication's connection state has turned true and stayed so for 15 s,
// asks the communication whether it is connected and, if so, raises the
// information message "<name>: Communication OK". The message comes at
// most once per false-to-true transition.

#include "tags/cs/RequestEdge.h"
#include "tags/store/UpdateObserver.h"

#include <boost/function.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Value;

namespace Tag {
namespace detail {

class ConnectionStatusVisualizer : public UpdateObserver {
 public:
  static constexpr std::uint32_t ConfirmationDelayMs = 15000;

  struct Settings {
    // The communication's display text (empty when unknown).
    std::function<std::string(unsigned index)> displayText;
    std::function<void(const std::string&)> raiseInfo;
    // One-shot timer (0 = none could be set) and its cancellation;
    // default: the process timer registry.
    std::function<std::uint32_t(std::uint32_t ms, const boost::function<void()>& function)> startTimer;
    std::function<void(std::uint32_t id)> cancelTimer;
  };

  ConnectionStatusVisualizer(Value& value, int communicationIndex, Settings settings = Settings());
  // Cancels a running confirmation timer.
  ~ConnectionStatusVisualizer() override;

  void OnTagChanged(DataModel::DataAbs* data) override;
  void OnTimer();
  bool IsTimerActive() const { return m_timerActive; }

 private:
  void StartTimer();
  void CancelTimer();

  CS::detail::RequestEdge m_ok;
  int m_communicationIndex;
  bool m_timerActive = false;
  std::uint32_t m_timerId = 0;
  Settings m_settings;
  // Timer callbacks hold it weakly: one that fires late finds it gone.
  std::shared_ptr<ConnectionStatusVisualizer*> m_self;
};

}  // namespace detail
}  // namespace Tag
