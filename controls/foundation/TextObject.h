// The text objects of screen objects: one text widget of the GUI kit with
// the runtime's placement rules (margins, insets, overflow placement by
// alignment, rotation) and its font loading. TextObject is the interface;
// Text, EditableText and RichText implement it over the kit's text, editable
// text and rich text. PlaceTextObject applies a text record's four
// placement offsets.
#pragma once

#include "platform/guikit/CGUIRect.h"
#include "platform/guikit/GUITypes.h"
#include "render/TextDrawableAbs.h"

#include <cstdint>
#include <string>

class CGUIObject;
class eC_String;

namespace KPN {
namespace Controls {

struct VisualProperties;

// The platform font description a font above the kit's size range gets:
// the fields of the platform's logical font record that the runtime fills.
struct PlatformFont {
  int32_t height = 0;
  int32_t width = 0;
  int32_t weight = 0;
  uint8_t italic = 0;
  uint8_t charSet = 0;
  uint8_t outputPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::string faceName;
};

class TextObject : public Rnd::TextDrawableAbs {
 public:
  // Bits of the placement flags.
  static constexpr uint32_t kHCentred = 1;
  static constexpr uint32_t kRight = 2;
  static constexpr uint32_t kVCentred = 4;
  static constexpr uint32_t kBottom = 8;

  ~TextObject() override = default;

  virtual void Init(CGUIObject* owner, const std::string& text, const eC_Value& hMargin, const eC_Value& vMargin,
                    const eC_Value& inset, bool creationFlag) = 0;
  virtual void SetMargins(const eC_Value& hMargin, const eC_Value& vMargin, const eC_Value& inset) = 0;
  // Draw (TextDrawableAbs): hands the object to the text facade's drawable
  // drawing, which lays it out and draws it.
  // Lays the text out when a relayout was asked for; draws nothing.
  virtual void Relayout() = 0;
  virtual void SetText(const eC_String& text) = 0;
  virtual void SetText(const std::string& text) = 0;
  // Remembers the source and shows the text made from it.
  virtual void SetTextSource(const void* source, const std::string& text) = 0;
  virtual void SetTextWithTag(uintptr_t tagWord, const std::string& text) = 0;
  // Through the renderer's object drawing (the rotated form when rotated).
  virtual void DrawObject() = 0;
  // The kit text's own drawing into its placed rectangle.
  virtual void DrawText() = 0;
  virtual void SetFont(FontResource_t font) = 0;
  // 0 left / top, 1 centred, 2 right / bottom.
  virtual void SetAlignment(int vertical, int horizontal) = 0;
  virtual void ApplyWidth(const eC_Value& width) = 0;
  virtual void ApplyHeight(const eC_Value& height) = 0;
  virtual void SetRelayoutNeeded() = 0;
  virtual void SetRotation(uint16_t degrees) = 0;
  virtual uint16_t GetRotation() const = 0;
  virtual void SetAvailableWidth(const eC_Value& width) = 0;
  virtual eC_Value GetAvailableWidth() const = 0;
  virtual eC_Value GetAvailableHeight() const = 0;
  virtual uint32_t GetPlacementFlags() const = 0;
  virtual unsigned GetFontSize() const = 0;
  // Whole pixels: position = box corner + margin + left / top; size = box
  // size less twice the margin and both insets.
  virtual void SetInsets(int32_t top, int32_t bottom, int32_t left, int32_t right) = 0;
  virtual const PlatformFont& GetPlatformFont() const = 0;
  virtual uintptr_t GetTagWord() const = 0;
  virtual eC_Value GetTextWidth() const = 0;
  virtual eC_Value GetTextHeight() const = 0;
  virtual void SetTextWidth(const eC_Value& width) = 0;
  virtual void SetTextHeight(const eC_Value& height) = 0;
  virtual void SetColours(GUIColor_t standard, GUIColor_t highlighted, GUIColor_t pressed, GUIColor_t grayed) = 0;
  virtual void GetColours(GUIColor_t& standard, GUIColor_t& highlighted, GUIColor_t& pressed,
                          GUIColor_t& grayed) const = 0;
  virtual void SetTextX(const eC_Value& x) = 0;
  virtual void SetTextY(const eC_Value& y) = 0;
  virtual eC_Value GetTextX() const = 0;
  virtual eC_Value GetTextY() const = 0;
  virtual FontResource_t GetFont() const = 0;
  virtual int GetHorizontalAlignment() const = 0;
  virtual int GetVerticalAlignment() const = 0;
  virtual bool IsSingleLine() const = 0;
  virtual CGUIObject* GetOwner() const = 0;
  virtual void SetOwner(CGUIObject* owner) = 0;
  virtual int32_t GetTextId() const = 0;
  virtual void UpdateLayout() = 0;
  virtual void SetSingleLine(bool on) = 0;
  // The character index and line at a point relative to the owner; only
  // editable texts answer true.
  virtual bool GetEditRange(const eC_Value& x, const eC_Value& y, unsigned& index, unsigned& line) = 0;
  virtual void SetCursorPosition(unsigned position) = 0;
  virtual void SetEditFlag(bool on) = 0;
  // Keeps width free at the right of the box.
  virtual void ReserveRight(const eC_Value& width) = 0;
  virtual const eC_String& GetText() const = 0;
  // Characters before the caret while the text is edited, -1 otherwise.
  virtual int GetCaretPosition() const { return -1; }

  // TextDrawableAbs: the placed text box within its owner.
  bool DescribeBox(Rnd::TextBoxDescription& out) override;
};

// Margins (0, 0, inset), then the record's four offsets (percent ones taken
// as a signed 16-bit share of the owner's height or width) plus the extras
// become the text's insets when any of them is not 0.
void PlaceTextObject(TextObject& text, const CGUIRect& ownerRect, const VisualProperties& properties,
                     const eC_Value& inset, int32_t extraLeft = 0, int32_t extraTop = 0, int32_t extraRight = 0,
                     int32_t extraBottom = 0);

}  // namespace Controls
}  // namespace KPN
