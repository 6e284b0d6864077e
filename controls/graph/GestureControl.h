// Two-finger zoom and one-finger pan for controls: GestureListener turns
// the touch layer's gesture records into pinch and pan calls; while a pinch
// is under way it swallows the other touch events. GestureControl is a
// screen control with a listener built in (trend graphs derive from it).
#pragma once

#include "controls/foundation/ScreenControl.h"
#include "device/GestureManager.h"

#include <cstdint>

#include "platform/guikit/GUIGesture.h"

class CGUIEvent;
class CGUIObject;

namespace KPN {
namespace Controls {

using guikit::TouchGestureRecord;

class GestureListener : public Touch::GestureTargetAbs {
 public:
  GestureListener();
  ~GestureListener() override;

  // True when the event was taken.
  bool OnGestureEvent(const CGUIEvent& event);
  // 16.16 values: centre, factor (last distance / new distance), moves.
  virtual void OnPinch(int32_t x, int32_t y, int32_t factor, int32_t dx, int32_t dy) = 0;
  virtual void OnGestureState(int32_t state) = 0;
  // 16.16 position, the direction code and the 16.16 distance.
  virtual void OnPan(int32_t x, int32_t y, int32_t info, int32_t distance) = 0;
  virtual void ResetGesture();
  virtual void ActivateGesture() { m_active = true; }

  // Registers with the gesture manager as the target over the object.
  void AttachGesture(CGUIObject* object);
  bool IsInGesture() const { return m_inGesture; }
  bool IsGestureActive() const { return m_active; }

  // GestureTargetAbs: the manager starts and ends gestures over the object.
  const void* GetGuiObject() const override { return m_object; }
  void BeginGesture() override { ActivateGesture(); }
  void EndGesture() override { ResetGesture(); }

 private:
  Touch::GestureManager* m_manager;
  bool m_inGesture = false;
  bool m_active = false;
  int32_t m_lastDistance = -1;
  int32_t m_lastX = -1;
  int32_t m_lastY = -1;
  CGUIObject* m_object = nullptr;
  bool m_registered = false;
};

class GestureControl : public ScreenControl, public GestureListener {
 public:
  // The rectangle and touch mode of the control property record.
  GestureControl(CGUICompositeObject* parent, ScreenContainerAbs* owner, const uint8_t* record);
  // A given rectangle (16.16).
  GestureControl(CGUICompositeObject* parent, ScreenContainerAbs* owner, const CGUIRect& rect);
  ~GestureControl() override = default;

  void ResetGesture() override;
  void ActivateGesture() override;

  // The kit's gesture notification.
  eC_Bool DoGesture(intptr_t value) override;
};

}  // namespace Controls
}  // namespace KPN
