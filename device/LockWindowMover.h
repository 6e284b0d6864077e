// Moves the touch-locked (or touch-disabled) window to a new random place
// every three seconds while the touch screen is locked or disabled, so that
// the panel shows it is alive without burning in one spot.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "utility/Thread.h"

namespace KPN {
namespace Touch {

class Touchscreen;

class LockWindowMover : public KPN::Utility::Thread {
 public:
  static constexpr unsigned kPeriodMs = 3000;

  explicit LockWindowMover(Touchscreen& owner);
  ~LockWindowMover() override;

  bool IsRunning() const { return GetHandle() != nullptr; }
  bool StartMoving();
  void StopMoving();

  // A random offset in [0, span); 0 when the span leaves no room to move.
  static int32_t RandomOffset(int32_t span);

 protected:
  void Run() override;
  void RequestStop() override;

 private:
  Touchscreen& m_owner;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
};

}  // namespace Touch
}  // namespace KPN
