// The basic text object over the kit's text: places the text in its
// owner's rectangle less margins, insets and a reserved right part, by its
// alignment when overflow placement is on, and draws it there (turned by
// its rotation through the renderer). EditableText and RichText change the
// placement only.
#pragma once

#include "controls/foundation/TextObject.h"

#include <memory>
#include <vector>

class CGUIText;
class FontTable;

namespace KPN {
namespace Controls {

class Text : public TextObject {
 public:
  // rect: the box the text is placed in, relative to the owner; null means
  // the owner's rectangle.
  Text(CGUIObject* owner, const std::string& text, const CGUIRect* rect, const eC_Value& hMargin,
       const eC_Value& vMargin, const eC_Value& inset, bool creationFlag);
  ~Text() override;

  // The application state's overflow placement setting (false without a
  // runner); each text object reads it once when it is made.
  static bool ReadOverflowPlacement();

  // TextDrawableAbs
  void Draw() override;
  void DrawDrawable() override;
  bool GetOwnerBox(Rnd::Rect& absolute, Rnd::Fixed& layoutWidth, Rnd::Fixed& layoutHeight) override;
  void LayOutInBox(const Rnd::Rect& box) override;
  void SetPlacementReference(bool on) override { m_useReference = on; }
  void RestoreOwner() override;

  // TextObject
  void Init(CGUIObject* owner, const std::string& text, const eC_Value& hMargin, const eC_Value& vMargin,
            const eC_Value& inset, bool creationFlag) override;
  void SetMargins(const eC_Value& hMargin, const eC_Value& vMargin, const eC_Value& inset) override;
  void Relayout() override;
  void SetText(const eC_String& text) override;
  void SetText(const std::string& text) override;
  void SetTextSource(const void* source, const std::string& text) override;
  void SetTextWithTag(uintptr_t tagWord, const std::string& text) override;
  void DrawObject() override;
  void DrawText() override;
  void SetFont(FontResource_t font) override;
  void SetAlignment(int vertical, int horizontal) override;
  void ApplyWidth(const eC_Value& width) override;
  void ApplyHeight(const eC_Value& height) override;
  void SetRelayoutNeeded() override { m_relayout = true; }
  void SetRotation(uint16_t degrees) override { m_rotation = degrees; }
  uint16_t GetRotation() const override { return m_rotation; }
  void SetAvailableWidth(const eC_Value& width) override { m_availableWidth = width; }
  eC_Value GetAvailableWidth() const override { return m_availableWidth; }
  eC_Value GetAvailableHeight() const override { return m_availableHeight; }
  uint32_t GetPlacementFlags() const override { return m_placementFlags; }
  unsigned GetFontSize() const override;
  void SetInsets(int32_t top, int32_t bottom, int32_t left, int32_t right) override;
  const PlatformFont& GetPlatformFont() const override { return m_platformFont; }
  uintptr_t GetTagWord() const override { return m_tagWord; }
  eC_Value GetTextWidth() const override { return m_width; }
  eC_Value GetTextHeight() const override { return m_height; }
  void SetTextWidth(const eC_Value& width) override;
  void SetTextHeight(const eC_Value& height) override;
  void SetColours(GUIColor_t standard, GUIColor_t highlighted, GUIColor_t pressed, GUIColor_t grayed) override;
  void GetColours(GUIColor_t& standard, GUIColor_t& highlighted, GUIColor_t& pressed,
                  GUIColor_t& grayed) const override;
  void SetTextX(const eC_Value& x) override { m_x = x; }
  void SetTextY(const eC_Value& y) override { m_y = y; }
  eC_Value GetTextX() const override { return m_x; }
  eC_Value GetTextY() const override { return m_y; }
  FontResource_t GetFont() const override;
  int GetHorizontalAlignment() const override;
  int GetVerticalAlignment() const override;
  bool IsSingleLine() const override { return m_singleLine; }
  CGUIObject* GetOwner() const override { return m_owner; }
  void SetOwner(CGUIObject* owner) override { m_owner = owner; }
  int32_t GetTextId() const override { return m_textId; }
  void UpdateLayout() override;
  void SetSingleLine(bool on) override;
  bool GetEditRange(const eC_Value&, const eC_Value&, unsigned&, unsigned&) override { return false; }
  void SetCursorPosition(unsigned) override {}
  void SetEditFlag(bool) override {}
  void ReserveRight(const eC_Value& width) override;
  const eC_String& GetText() const override;

  bool IsMultiLine() const { return m_multiLine; }
  bool IsOverflowPlacement() const { return m_overflowPlacement; }
  // The setting is read when the object is made; tests switch it here.
  void SetOverflowPlacement(bool on) { m_overflowPlacement = on; }
  // The font table fonts above the kit's size range are looked up in; the
  // runner's unless one is set.
  void SetFontTable(FontTable* table) { m_fontTable = table; }
  const void* GetTextSource() const { return m_textSource; }
  // The lines of the last layout.
  const std::vector<eC_String>& GetLines() const { return m_lines; }

  // Fonts up to this size are the kit's own; larger ones load the project's
  // font file.
  static constexpr unsigned kKitFontSizeLimit = 120;

 protected:
  Text(CGUIText* kit, CGUIObject* owner, const std::string& text, const CGUIRect* rect, const eC_Value& hMargin,
       const eC_Value& vMargin, const eC_Value& inset, bool creationFlag);

  // The owner's rectangle (relative, at 0, 0), the given one, or the
  // placement reference's size while a turned layout is made.
  CGUIRect BoxBase() const;
  // The box less the margins and the reserved right width; sets the
  // available width and height.
  CGUIRect ComputeBox();
  // Width and height of the text in the current font: one line, or the
  // lines it breaks into within wrapWidth when it is multi-line.
  void Measure(const eC_String& text, eC_Value& width, eC_Value& height) const;
  // The width of one line in the current font.
  eC_Value LineWidth(const eC_String& line) const;
  CGUIText& Kit() const { return *m_kit; }
  eC_Value HMargin() const { return m_hMargin; }
  eC_Value VMargin() const { return m_vMargin; }
  void Store(const eC_Value& x, const eC_Value& y, const eC_Value& width, const eC_Value& height);

 private:
  void UpdatePlacementFlags();
  FontTable* Fonts() const;

  std::unique_ptr<CGUIText> m_kit;
  const void* m_textSource = nullptr;
  CGUIObject* m_owner;
  bool m_hasRect = false;
  CGUIRect m_rect;
  eC_Value m_hMargin = 0, m_vMargin = 0, m_inset = 0;
  eC_Value m_reservedRight = 0;
  bool m_multiLine = false;
  bool m_creationFlag = false;
  bool m_overflowPlacement;
  uint16_t m_rotation = 0;
  eC_Value m_availableWidth = 0, m_availableHeight = 0;
  uint32_t m_placementFlags = 0;
  int32_t m_textId = -1;
  PlatformFont m_platformFont;
  uintptr_t m_tagWord = 0;
  // The placed text inside the owner.
  eC_Value m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  bool m_singleLine = true;
  bool m_relayout = true;
  std::vector<eC_String> m_lines;
  bool m_hasReference = false;
  bool m_useReference = false;
  CGUIRect m_reference;
  FontTable* m_fontTable = nullptr;
};

}  // namespace Controls
}  // namespace KPN
