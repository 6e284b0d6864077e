// Base of the kit's timed animations: runs on the kit timer for a duration,
// steps with the progress 0..1 and tells its observer.
#pragma once

#include "platform/guikit/CGUIAnimatable.h"
#include "platform/guikit/CGUIAnimationObserver.h"

#include <cstdint>

class CGUIAnimation : public CGUIAnimatable {
 public:
  explicit CGUIAnimation(uint32_t durationMs, uint32_t stepMs = 20);
  ~CGUIAnimation() override = default;

  void Start();
  void Stop();
  bool IsRunning() const { return m_running; }
  void SetObserver(CGUIAnimationObserver* observer) { m_observer = observer; }
  float GetProgress() const;

  void DoAnimate(const eC_Value& times) override;

 protected:
  // Applies the progress (0..1).
  virtual void Step(float progress) = 0;

 private:
  uint32_t m_duration, m_stepMs;
  uint32_t m_start = 0;
  bool m_running = false;
  CGUIAnimationObserver* m_observer = nullptr;
};
