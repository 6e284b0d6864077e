// Told about the steps and the end of a kit animation.
#pragma once

class CGUIAnimation;

class CGUIAnimationObserver {
 public:
  virtual ~CGUIAnimationObserver() = default;
  virtual void OnAnimationStep(CGUIAnimation*) {}
  virtual void OnAnimationFinished(CGUIAnimation*) {}
};
