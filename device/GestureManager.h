// Hands a touch gesture to the registered gesture target that lies under the
// touch position (the innermost one where targets lie inside each other). One per process; the GUI runner supplies the
// hit test and the GUI kit's containment test.
#pragma once

#include "platform/guikit/GUIGesture.h"

#include <boost/function.hpp>
#include <cstdint>
#include <vector>

namespace KPN {
namespace Touch {

class GestureTargetAbs {
 public:
  virtual ~GestureTargetAbs() = default;
  // The GUI object the target covers.
  virtual const void* GetGuiObject() const = 0;
  virtual void BeginGesture() = 0;
  virtual void EndGesture() = 0;
  // A swipe: kind `ScrollGestureTarget::ContentUp` content moved up,
  // `ContentRight` right, `ContentDown` down, `ContentLeft` left; distance in
  // 16.16 pixels. True when the target took it.
  virtual bool OnSwipe(int kind, int32_t distance) {
    (void)kind;
    (void)distance;
    return false;
  }
};

class GestureManager {
 public:
  typedef boost::function<const void*(int32_t x, int32_t y)> HitTest;
  // Whether the first object is the second or one of its ancestors.
  typedef boost::function<bool(const void* ancestor, const void* object)> Contains;

  static GestureManager& Instance();
  static void Destroy();

  void SetHitTest(const HitTest& hitTest, const Contains& contains);
  void Register(GestureTargetAbs* target);
  void Unregister(GestureTargetAbs* target);
  void SetGestureActive(bool on, const int32_t* x, const int32_t* y);
  // Offers a swipe of the active gesture to the targets under it, the
  // innermost first, until one takes it.
  bool Swipe(int kind, int32_t distance);

  bool IsGestureActive() const { return m_gestureActive; }
  GestureTargetAbs* GetActiveTarget() const { return m_activeTarget; }
  // The gesture record a reporting layer without a touch screen of its own
  // (a web process, from its browser's gestures) fills and points the
  // gesture message at.
  guikit::TouchGestureRecord m_gesture;
  // The swipe of a scroll direction (guikit::ScrollDirection; 0 for none):
  // scrolling down moves the content up, scrolling right moves it left.
  static int SwipeKindOf(int scrollDirection);

 private:
  GestureManager() = default;

  bool m_gestureActive = false;
  std::vector<GestureTargetAbs*> m_targets;
  GestureTargetAbs* m_activeTarget = nullptr;
  // The targets under the active gesture, innermost first.
  std::vector<GestureTargetAbs*> m_underGesture;
  HitTest m_hitTest;
  Contains m_contains;
};

}  // namespace Touch
}  // namespace KPN
