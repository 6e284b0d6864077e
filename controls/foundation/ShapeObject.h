// A rectangle on screen, square or with rounded corners, with an optional
// fill and an outline whose width may follow a tag; its colours may follow
// tags and it may blink (outline, fill or both). Screen items of type
// `ItemType::Rectangle` and `ItemType::RoundedRectangle`; the runtime uses it
// for plain frames too.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/foundation/BlinkBinding.h"
#include "controls/foundation/DynamicColor.h"
#include "controls/foundation/ScreenControl.h"

class ValueMapTable;

namespace KPN {
namespace Controls {

class ShapeObject : public ScreenControl {
 public:
  static constexpr std::size_t kRecordSize = 32;  // 36 with the corner values

  // record: the 104-byte control property record; shape: the shape record.
  ShapeObject(ScreenContainerAbs* owner, const uint8_t* record, const uint8_t* shape,
              const ValueMapTable* maps = nullptr);
  // A shape made by the runtime: rectangle in 16.16 relative to the parent.
  ShapeObject(CGUICompositeObject* parent, const CGUIRect& rect, GUIColor_t lineColour, GUIColor_t fillColour,
              const eC_Value& lineWidth, bool filled);
  ~ShapeObject() override;

  eC_Bool DoDraw() override;
  void OnTagChanged(DataModel::DataAbs* data) override;

  // Starts the blink binding (the shape is set up on its screen).
  void StartBlinking() { m_blink.Start(); }
  void SetFilled(bool on) { m_filled = on; }
  bool IsFilled() const { return m_filled; }
  void SetCornerRadii(const eC_Value& x, const eC_Value& y) {
    m_radiusX = x;
    m_radiusY = y;
  }
  eC_Value GetLineWidth() const { return m_lineWidth; }
  const BlinkBinding& GetBlinkBinding() const { return m_blink; }

 private:
  BlinkBinding m_blink;
  bool m_outlineBlinks = false;
  bool m_fillBlinks = false;
  bool m_lineWidthFromTag = false;
  eC_Value m_lineWidth = eC_FromInt(1);
  std::unique_ptr<DynamicColor> m_lineColour;
  std::unique_ptr<DynamicColor> m_fillColour;
  bool m_filled = false;
  eC_Value m_radiusX = 0;
  eC_Value m_radiusY = 0;
  Value* m_lineWidthTag = nullptr;
};

}  // namespace Controls
}  // namespace KPN
