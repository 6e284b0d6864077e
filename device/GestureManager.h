// Hands a touch gesture to the registered gesture target that lies under the
// touch position. One per process; the GUI runner supplies the hit test and
// the GUI kit's containment test.
#pragma once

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

  bool IsGestureActive() const { return m_gestureActive; }
  GestureTargetAbs* GetActiveTarget() const { return m_activeTarget; }
  // The gesture record the reporting layer fills.
  uint32_t m_info[5] = {};

 private:
  GestureManager() = default;

  bool m_gestureActive = false;
  std::vector<GestureTargetAbs*> m_targets;
  GestureTargetAbs* m_activeTarget = nullptr;
  HitTest m_hitTest;
  Contains m_contains;
};

}  // namespace Touch
}  // namespace KPN
