/*
 * Polls by animation timer until movement has ended, then stops and either applies the held
 * position once or, with none held, calls the look callback.
 */
#include "controls/scroll/PositionFollower.h"

namespace KPN {
namespace Controls {

PositionFollower::PositionFollower(std::function<bool()> moving, std::function<void(int64_t)> apply,
                                   std::function<void()> look)
    : m_moving(std::move(moving)), m_apply(std::move(apply)), m_look(std::move(look)) {}

void PositionFollower::Restart() {
  StopAnimation();
  StartAnimation(kPeriodMs);
}

// A newer position replaces the waiting one and restarts the period.
void PositionFollower::Hold(int64_t position) {
  m_held = position;
  Restart();
}

void PositionFollower::Stop() {
  StopAnimation();
  m_held.reset();
}

void PositionFollower::DoAnimate(const eC_Value&) {
  if (m_moving && m_moving()) return;
  StopAnimation();
  if (m_held) {
    const int64_t position = *m_held;
    // Cleared before the callback, so a Hold() made inside it is kept.
    m_held.reset();
    if (m_apply) m_apply(position);
  } else if (m_look) {
    m_look();
  }
}

}  // namespace Controls
}  // namespace KPN
