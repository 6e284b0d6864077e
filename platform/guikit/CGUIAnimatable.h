// Something the kit timer calls back. Unregisters itself when destroyed.
#pragma once

#include "platform/guikit/GUITypes.h"

class CGUIAnimatable {
 public:
  CGUIAnimatable() = default;
  virtual ~CGUIAnimatable();
  CGUIAnimatable(const CGUIAnimatable&) = delete;
  CGUIAnimatable& operator=(const CGUIAnimatable&) = delete;

  // Called by the kit timer when the callback is due; times is how many
  // periods have passed (16.16), 1.0 when on time.
  virtual void DoAnimate(const eC_Value& times = eC_FromInt(1)) { (void)times; }

  // Registers with the kit timer with the period in ms (replaces an
  // earlier registration); stops it again.
  void StartAnimation(eC_UInt periodMs);
  void StopAnimation();
  bool IsAnimating() const;
};
