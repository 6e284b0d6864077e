// A system window (touch locked, touch disabled, touch dirty, touch faulty)
// as the screen manager keeps it by id: what it does with its display
// object. The display object is a kit object that the parent owns; when it
// carries an animation interface, the window loads and runs animations in
// it. Every operation does nothing while the window has no display object.
// GUI thread only.
#pragma once

#include <cstdint>

#include "render/ScreenObject.h"
#include "platform/guikit/GUITypes.h"

class CGUIObject;
class CGUICompositeObject;

namespace KPN {
namespace Controls {

class AnimationInterface;
class AnimationSourceAbs;

class SystemWindow : public ScreenObject {
 public:
  static constexpr uint16_t kTypeId = 9005;

  SystemWindow(CGUICompositeObject* parent, CGUIObject* display, AnimationSourceAbs& animations);

  // The display object's new relative position, 16.16 fixed point.
  void Move(const eC_Value& x, const eC_Value& y);
  // Adds a layer with the project animation of that index.
  void LoadAnimation(uint32_t animationIndex);
  void RunAnimation(bool run);
  uint32_t GetAnimationLayerCount() const;
  // Puts the display object above the parent's other children.
  void Raise();

  CGUIObject* GetDisplayObject() const { return m_display; }
  CGUICompositeObject* GetParent() const { return m_parent; }

  bool GetFlag() const override { return true; }
  uint16_t GetTypeId() const override { return kTypeId; }
  int32_t GetIndex() const override { return -1; }

 private:
  CGUICompositeObject* m_parent;
  CGUIObject* m_display;
  AnimationInterface* m_animation;
  AnimationSourceAbs& m_animations;
};

}  // namespace Controls
}  // namespace KPN
