// What the screen manager lays around its pop-ups: the modal shade, a
// half-transparent black over the screen below a dialog with a hole where
// the control that opened it stands, and the pop-up frame, a ring that
// marks the control a framed pop-up belongs to. Both are kit objects the
// size of the display, hidden until shown; neither takes a touch.
#pragma once

#include <cstdint>

#include "render/ScreenObject.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGUIRect.h"

namespace KPN {
namespace Controls {

class ModalShade : public CGUICompositeObject, public ScreenObject {
 public:
  static constexpr uint16_t kTypeId = 9004;
  static constexpr uint32_t kColour = 0x80000000u;

  // width and height in 16.16 (the display).
  ModalShade(CGUICompositeObject* parent, const eC_Value& width, const eC_Value& height);

  bool GetFlag() const override { return true; }
  uint16_t GetTypeId() const override { return kTypeId; }
  int32_t GetIndex() const override { return -1; }
  void Hide() { SetInvisible(true); }
  // An empty hole shades everything; raised in front of its parent's
  // children.
  void Show(const CGUIRect& hole);
  const CGUIRect& GetHole() const { return m_hole; }

  eC_Bool DoDraw() override;

 private:
  CGUIRect m_hole;
};

class PopupFrame : public CGUICompositeObject, public ScreenObject {
 public:
  static constexpr uint32_t kColour = 0xFF000000u;
  static constexpr int32_t kWidth = 3;  // pixels, outside the rectangle

  explicit PopupFrame(CGUICompositeObject* parent);

  bool GetFlag() const override { return true; }
  uint16_t GetTypeId() const override { return 0; }
  int32_t GetIndex() const override { return -1; }
  void Hide() { SetInvisible(true); }
  // Around the rectangle (absolute, 16.16), raised; nothing for an empty one.
  void Show(const CGUIRect& around);

  eC_Bool DoDraw() override;
};

}  // namespace Controls
}  // namespace KPN
