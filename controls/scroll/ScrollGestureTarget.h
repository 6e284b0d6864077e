// The gesture-target part of the scroll views: registered with the touch
// gesture manager for the view's kit object while the view lives, so that
// the swipes of the touch layer's gestures over the view reach it.
#pragma once

#include "device/GestureManager.h"

class CGUIObject;

namespace KPN {
namespace Controls {

class ScrollGestureTarget : public Touch::GestureTargetAbs {
 public:
  // Swipe kinds: where the content moved.
  enum SwipeKind { ContentUp = 1, ContentRight = 2, ContentDown = 3, ContentLeft = 4 };

  explicit ScrollGestureTarget(const CGUIObject& object);
  ~ScrollGestureTarget() override;
  ScrollGestureTarget(const ScrollGestureTarget&) = delete;
  ScrollGestureTarget& operator=(const ScrollGestureTarget&) = delete;

  const void* GetGuiObject() const override { return m_object; }
  void BeginGesture() override {}
  void EndGesture() override {}

 private:
  const CGUIObject* m_object;
};

}  // namespace Controls
}  // namespace KPN
