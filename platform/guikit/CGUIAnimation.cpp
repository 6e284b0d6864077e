/*
 * Turns timer callbacks into progress measured by the clock, so a late callback skips ahead
 * instead of stretching the animation.
 */
#include "platform/guikit/CGUIAnimation.h"

#include "platform/guikit/CGUITimer.h"

CGUIAnimation::CGUIAnimation(uint32_t durationMs, uint32_t stepMs) : m_duration(durationMs), m_stepMs(stepMs) {}

void CGUIAnimation::Start() {
  m_start = CGUITimer::Instance().GetTime();
  m_running = true;
  StartAnimation(m_stepMs);
}

void CGUIAnimation::Stop() {
  m_running = false;
  StopAnimation();
}

float CGUIAnimation::GetProgress() const {
  if (!m_running) return 1.0f;
  if (m_duration == 0) return 1.0f;
  // With a duration of 200, 50 ms give 0.25 and 250 ms are held at 1.
  float p = static_cast<float>(CGUITimer::Instance().GetTime() - m_start) / static_cast<float>(m_duration);
  return p > 1.0f ? 1.0f : p;
}

void CGUIAnimation::DoAnimate(const eC_Value&) {
  const float progress = GetProgress();
  Step(progress);
  if (m_observer) m_observer->OnAnimationStep(this);
  if (progress >= 1.0f) {
    // Stopped before the final notice, so an observer can start it again from there.
    Stop();
    if (m_observer) m_observer->OnAnimationFinished(this);
  }
}
