/*
 * Keeps a kit text together with the area it occupies in its owner, and draws its wrapped lines
 * there. Layout has two stages: UpdateLayout or SetInsets computes the area, and Relayout breaks
 * the text into lines at the stored width. The second stage is lazy: setters that affect line
 * breaks only raise m_relayout, and DrawDrawable runs Relayout before DrawText. For turned text,
 * LayOutInBox swaps in a reference box, SetPlacementReference makes drawing use it, and
 * RestoreOwner returns to the normal base.
 */
#include "controls/foundation/Text.h"

#include "controls/foundation/VisualProperties.h"
#include "platform/guikit/CFntWrap.h"
#include "platform/guikit/CGUIObject.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "platform/guikit/CGUIText.h"
#include "project/ProjectAbs.h"
#include "project/config/ConfigAbs.h"
#include "render/DrawRenderer.h"
#include "render/FontTable.h"
#include "render/RunnerGUIImpl.h"
#include "render/TextRenderer.h"

#include <fstream>

namespace KPN {
namespace Controls {

namespace {

// The platform's logical font record takes face names below 32 characters.
const size_t kMaxFaceName = 32;

// One axis of the overflow placement: position starts at the margin and
// size as the available size.
void Overflow(const eC_Value& text, const eC_Value& available, bool centred, bool far, eC_Value& position,
              eC_Value& size) {
  // Text that fits changes nothing here; DrawText aligns it inside the box. For a text of 100 in a
  // space of 60, the size becomes 100 and the position moves by 30 - 50 = -20 when centred, by -40
  // when far aligned, and not at all otherwise.
  if (text <= available) return;
  size = text;
  if (centred)
    position += available / 2 - text / 2;
  else if (far)
    position += available - text;
}

bool ContainsLineBreak(const eC_String& text) { return text.ToUTF8().find('\n') != std::string::npos; }

}  // namespace

// If the runner, project or configuration is absent, the answer is false.
bool Text::ReadOverflowPlacement() {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  ProjectAbs* project = runner ? runner->GetRuntimeEnvironment() : nullptr;
  const ConfigAbs* config = project ? project->GetConfiguration() : nullptr;
  return config && config->GetOverflowPlacement();
}

Text::Text(CGUIObject* owner, const std::string& text, const CGUIRect* rect, const eC_Value& hMargin,
           const eC_Value& vMargin, const eC_Value& inset, bool creationFlag)
    : Text(new CGUIText(owner, eC_String()), owner, text, rect, hMargin, vMargin, inset, creationFlag) {}

// Takes ownership of the kit text. Init and SetText, called during construction, run this class's
// versions even when a derived object is being built.
Text::Text(CGUIText* kit, CGUIObject* owner, const std::string& text, const CGUIRect* rect, const eC_Value& hMargin,
           const eC_Value& vMargin, const eC_Value& inset, bool creationFlag)
    : m_kit(kit), m_owner(owner), m_overflowPlacement(ReadOverflowPlacement()) {
  if (rect) {
    m_hasRect = true;
    m_rect = *rect;
  }
  Init(owner, text, hMargin, vMargin, inset, creationFlag);
}

// Defined here because destroying the unique_ptr needs the complete CGUIText, which the header
// only forward declares.
Text::~Text() = default;

void Text::Init(CGUIObject* owner, const std::string& text, const eC_Value& hMargin, const eC_Value& vMargin,
                const eC_Value& inset, bool creationFlag) {
  m_owner = owner;
  m_creationFlag = creationFlag;
  // An empty string is skipped, so a repeated Init with one keeps the former text.
  if (!text.empty()) SetText(text);
  m_inset = inset;
  // The stored margins already contain the inset: margin 4 with inset 2 gives 6. Init computes no
  // area, so the width and height of a new object stay 0 until a layout call sets them.
  m_hMargin = hMargin + inset;
  m_vMargin = vMargin + inset;
}

void Text::SetMargins(const eC_Value& hMargin, const eC_Value& vMargin, const eC_Value& inset) {
  m_inset = inset;
  m_hMargin = hMargin + inset;
  m_vMargin = vMargin + inset;
  UpdateLayout();
}

const eC_String& Text::GetText() const { return m_kit->GetText(); }
FontResource_t Text::GetFont() const { return m_kit->GetFont(); }
int Text::GetHorizontalAlignment() const { return m_kit->GetHorizontalAlignment(); }
int Text::GetVerticalAlignment() const { return m_kit->GetVerticalAlignment(); }

// The multi-line flag reflects line feeds in the text, not word wrapping, and decides how Measure
// works. The area is not recomputed; with overflow placement on it depends on the text size, so
// UpdateLayout has to follow.
void Text::SetText(const eC_String& text) {
  m_kit->SetTextString(text);
  m_multiLine = ContainsLineBreak(text);
  m_relayout = true;
}

void Text::SetText(const std::string& text) { SetText(eC_String(text)); }

void Text::SetTextSource(const void* source, const std::string& text) {
  m_textSource = source;
  SetText(text);
}

void Text::SetTextWithTag(uintptr_t tagWord, const std::string& text) {
  m_tagWord = tagWord;
  SetText(text);
}

// The kit takes the horizontal value first, the reverse of this method. The flags are refreshed
// because UpdateLayout reads them, not the kit's alignment.
void Text::SetAlignment(int vertical, int horizontal) {
  m_kit->SetAligned(horizontal, vertical);
  UpdatePlacementFlags();
}

// Rebuilt from zero on each call; left and top alignment set no bit.
void Text::UpdatePlacementFlags() {
  m_placementFlags = 0;
  if (m_kit->GetHorizontalAlignment() == CGUIText::ALIGN_HCENTER) m_placementFlags |= kHCentred;
  if (m_kit->GetHorizontalAlignment() == CGUIText::ALIGN_RIGHT) m_placementFlags |= kRight;
  if (m_kit->GetVerticalAlignment() == CGUIText::ALIGN_VCENTER) m_placementFlags |= kVCentred;
  if (m_kit->GetVerticalAlignment() == CGUIText::ALIGN_BOTTOM) m_placementFlags |= kBottom;
}

void Text::SetSingleLine(bool on) {
  m_singleLine = on;
  m_kit->SetWordWrap(!on);
  m_relayout = true;
}

void Text::SetColours(GUIColor_t standard, GUIColor_t highlighted, GUIColor_t pressed, GUIColor_t grayed) {
  m_kit->SetTextColor(standard, highlighted, pressed, grayed);
}

void Text::GetColours(GUIColor_t& standard, GUIColor_t& highlighted, GUIColor_t& pressed, GUIColor_t& grayed) const {
  standard = m_kit->GetTextColor(CGUIText::STATE_STANDARD);
  highlighted = m_kit->GetTextColor(CGUIText::STATE_HIGHLIGHTED);
  pressed = m_kit->GetTextColor(CGUIText::STATE_PRESSED);
  grayed = m_kit->GetTextColor(CGUIText::STATE_GRAYED_OUT);
}

unsigned Text::GetFontSize() const { return CGUIResourceManager::Instance().GetFontSize(m_kit->GetFont()); }

FontTable* Text::Fonts() const {
  if (m_fontTable) return m_fontTable;
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  return runner ? runner->GetFontTable() : nullptr;
}

void Text::SetFont(FontResource_t font) {
  const unsigned size = CGUIResourceManager::Instance().GetFontSize(font);
  // Size 120 skips this block and leaves the platform font record as it was; size 121 fills it
  // anew.
  if (size > kKitFontSizeLimit) {
    // A font above the kit's range is a runtime font file. The platform
    // of the panel installs such files as system fonts; here the font
    // wrapper renders the file itself, so installing is only recorded.
    const FontTable* table = Fonts();
    FontStyle style;
    std::string faceName = "Arial";
    if (table) {
      style = table->GetFontStyle(font);
      faceName = table->GetFaceName(style.faceId);
      const std::string path = table->GetFontFilePath(style.faceId);
      if (!table->IsLoadedFontFile(path)) {
        // Opening the file only tests that it is readable. A readable one is recorded, so the next
        // SetFont skips the test; otherwise the face falls back to Arial.
        if (std::ifstream(path, std::ios::binary))
          Fonts()->AddLoadedFontFile(path);
        else
          faceName = "Arial";
      }
    }
    // The lowest byte holds italic and the next one bold: 0x0100 is bold only.
    const bool italic = (style.styleBytes & 0xFF) != 0;
    const bool bold = ((style.styleBytes >> 8) & 0xFF) != 0;
    m_platformFont = PlatformFont();
    m_platformFont.height = -static_cast<int32_t>(size);
    m_platformFont.weight = bold ? 800 : 400;
    m_platformFont.italic = italic;
    m_platformFont.charSet = 1;
    m_platformFont.clipPrecision = 1;
    m_platformFont.quality = 1;
    // A name of 31 characters is kept; one of 32 is replaced whole, not cut.
    m_platformFont.faceName = faceName.size() >= kMaxFaceName ? std::string("Arial") : faceName;
    UpdatePlacementFlags();
  }
  // Done for both size ranges, since measuring, wrapping and drawing take the font from the kit.
  m_kit->SetFont(font);
  m_relayout = true;
}

// With overflow placement on, the width comes from the text and its box in UpdateLayout, so a
// width from outside is ignored. ApplyHeight follows the same rule.
void Text::ApplyWidth(const eC_Value& width) {
  if (!m_overflowPlacement) SetTextWidth(width);
}

void Text::ApplyHeight(const eC_Value& height) {
  if (!m_overflowPlacement) SetTextHeight(height);
}

void Text::SetTextWidth(const eC_Value& width) {
  m_width = width < 0 ? 0 : width;
  m_relayout = true;
}

// Height does not influence line breaks, so unlike the width it requests no relayout.
void Text::SetTextHeight(const eC_Value& height) { m_height = height < 0 ? 0 : height; }

// Goes through the setters so that negative sizes become 0 and the lines are rebuilt.
void Text::Store(const eC_Value& x, const eC_Value& y, const eC_Value& width, const eC_Value& height) {
  m_x = x;
  m_y = y;
  SetTextHeight(height);
  SetTextWidth(width);
}

CGUIRect Text::BoxBase() const {
  // The reference box wins over a given rectangle, and that over the owner. Only the reference's
  // size is used here; its position comes in again in DrawText.
  if (m_hasReference) return CGUIRect::FromSize(0, 0, m_reference.GetWidth(), m_reference.GetHeight());
  if (m_hasRect) return m_rect;
  if (!m_owner) return CGUIRect(0, 0, 0, 0);
  return CGUIRect::FromSize(0, 0, m_owner->GetWidth(), m_owner->GetHeight());
}

CGUIRect Text::ComputeBox() {
  CGUIRect box = BoxBase();
  // The horizontal margin comes off both sides, the reserved width off the right only: a box 100
  // wide with margin 5 and 20 reserved runs from 5 to 75. Oversized margins make the available
  // size negative; the setters clamp it later.
  box = CGUIRect(box.GetX1() + m_hMargin, box.GetY1() + m_vMargin, box.GetX2() - m_hMargin - m_reservedRight,
                 box.GetY2() - m_vMargin);
  m_availableWidth = box.GetWidth();
  m_availableHeight = box.GetHeight();
  return box;
}

eC_Value Text::LineWidth(const eC_String& line) const {
  CFntWrap* fonts = CFntWrap::Instance();
  if (!fonts) return 0;
  fonts->SetFont(m_kit->GetFont());
  return fonts->GetTextWidth(line);
}

// Needs a current m_availableWidth, so ComputeBox must run first. Text without a line feed is
// measured as one unwrapped line.
void Text::Measure(const eC_String& text, eC_Value& width, eC_Value& height) const {
  width = height = 0;
  CFntWrap* fonts = CFntWrap::Instance();
  if (!fonts) return;
  fonts->SetFont(m_kit->GetFont());
  if (!m_multiLine) {
    width = fonts->GetTextWidth(text);
    height = fonts->GetLineHeight();
    return;
  }
  const std::vector<eC_String> lines = fonts->WrapText(text, m_availableWidth, !m_singleLine);
  for (const eC_String& line : lines) width = eC_Max(width, fonts->GetTextWidth(line));
  // The line count is a plain integer factor, which keeps the product in 16.16: three lines of 20
  // pixels give 60.
  height = fonts->GetLineHeight() * static_cast<eC_Value>(lines.size());
}

void Text::UpdateLayout() {
  // The text's place in its owner: the box it was given (or the owner's
  // own rectangle) less the margins.
  const CGUIRect box = ComputeBox();
  // Here the area is simply the box, and DrawText aligns even oversized lines against it.
  if (!m_overflowPlacement) {
    Store(box.GetX1(), box.GetY1(), m_availableWidth, m_availableHeight);
    return;
  }
  eC_Value textWidth = 0, textHeight = 0;
  Measure(m_kit->GetText(), textWidth, textHeight);

  // A text larger than its box overflows it by its alignment: centred ones
  // on both sides, right or bottom aligned ones to the left or top.
  eC_Value x = box.GetX1(), width = m_availableWidth;
  Overflow(textWidth, m_availableWidth, m_placementFlags & kHCentred, m_placementFlags & kRight, x, width);
  eC_Value y = box.GetY1(), height = m_availableHeight;
  Overflow(textHeight, m_availableHeight, m_placementFlags & kVCentred, m_placementFlags & kBottom, y, height);
  Store(x, y, width, height);
}

// Starts from the bare box, so the reserved right width plays no part, and a later UpdateLayout
// replaces the result. With a box 200 wide, margin 2, left 10 and right 6, x is 12 and the width
// is 200 - 4 - 16 = 180.
void Text::SetInsets(int32_t top, int32_t bottom, int32_t left, int32_t right) {
  const CGUIRect box = BoxBase();
  const eC_Value x = box.GetX1() + m_hMargin + eC_FromInt(left);
  const eC_Value y = box.GetY1() + m_vMargin + eC_FromInt(top);
  const eC_Value width = box.GetWidth() - 2 * m_hMargin - eC_FromInt(left) - eC_FromInt(right);
  const eC_Value height = box.GetHeight() - 2 * m_vMargin - eC_FromInt(top) - eC_FromInt(bottom);
  Store(x, y, width, height);
}

// ComputeBox refreshes the available width before the comparison. From 100, a part of 30 leaves
// 70; a part of 100 or more is not reserved and the text keeps its width.
void Text::ReserveRight(const eC_Value& width) {
  ComputeBox();
  const eC_Value boxWidth = m_availableWidth;
  if (boxWidth > width) {
    SetTextWidth(boxWidth - width);
    m_reservedRight = width;
  }
}

void Text::Relayout() {
  if (!m_relayout) return;
  m_relayout = false;
  CFntWrap* fonts = CFntWrap::Instance();
  // Without the font wrapper nothing can be measured, so the whole text becomes one line.
  if (!fonts) {
    m_lines.assign(1, m_kit->GetText());
    return;
  }
  fonts->SetFont(m_kit->GetFont());
  m_lines = fonts->WrapText(m_kit->GetText(), m_width, !m_singleLine);
}

void Text::Draw() {
  if (Rnd::TextRenderer::Instance())
    Rnd::TextRenderer::DrawDrawable(*this);
  else
    DrawDrawable();
}

// Relayout must come first, because DrawText draws the stored lines and does not rebuild them.
void Text::DrawDrawable() {
  Relayout();
  DrawText();
}

void Text::DrawObject() {
  if (!Rnd::TextRenderer::Instance()) {
    Draw();
    return;
  }
  // Rotation takes effect only through the renderer; without one, the branch above draws the text
  // upright.
  if (m_rotation != 0)
    Rnd::TextRenderer::DrawObjectRotated(*this, m_rotation);
  else
    Rnd::TextRenderer::DrawObject(*this);
}

void Text::DrawText() {
  CFntWrap* fonts = CFntWrap::Instance();
  if (!fonts || !m_owner || m_kit->GetText().IsEmpty()) return;
  // The reference supplies the origin only when it is both set and switched on.
  const CGUIRect origin = m_useReference && m_hasReference ? m_reference : m_owner->GetAbsRect();
  const CGUIRect area = CGUIRect::FromSize(origin.GetX1() + m_x, origin.GetY1() + m_y, m_width, m_height);
  // Skips text that lies wholly outside a valid clip. Placement on the reference is exempt, since
  // its area is not based on the owner's rectangle.
  if (DrawRenderer::Instance() && !m_useReference) {
    Rnd::Rect clip;
    DrawRenderer::GetCliprect(clip);
    if (clip.IsValid() && !area.Intersect(clip).IsValid()) return;
  }
  fonts->SetFont(m_kit->GetFont());
  const eC_Value lineHeight = fonts->GetLineHeight();
  const eC_Value total = lineHeight * static_cast<eC_Value>(m_lines.size());
  eC_Value y = area.GetY1();
  // Three lines of 20 in a height of 100 start 20 below the top. A total of 150 starts 25 above it
  // and overflows both edges equally.
  if (m_kit->GetVerticalAlignment() == CGUIText::ALIGN_VCENTER)
    y = area.GetY1() + (area.GetHeight() - total) / 2;
  else if (m_kit->GetVerticalAlignment() == CGUIText::ALIGN_BOTTOM)
    y = area.GetY2() - total;
  const GUIColor_t colour =
      m_kit->GetTextColor(m_owner->IsGrayedOut() ? CGUIText::STATE_GRAYED_OUT : CGUIText::STATE_STANDARD);
  for (const eC_String& line : m_lines) {
    const eC_Value width = fonts->GetTextWidth(line);
    // Each line is aligned by its own width, so centred lines of different length start at
    // different x.
    eC_Value x = area.GetX1();
    if (m_kit->GetHorizontalAlignment() == CGUIText::ALIGN_HCENTER)
      x = area.GetX1() + (area.GetWidth() - width) / 2;
    else if (m_kit->GetHorizontalAlignment() == CGUIText::ALIGN_RIGHT)
      x = area.GetX2() - width;
    fonts->Text(x, y, line, colour);
    y += lineHeight;
  }
}

bool Text::GetOwnerBox(Rnd::Rect& absolute, Rnd::Fixed& layoutWidth, Rnd::Fixed& layoutHeight) {
  if (!m_owner) return false;
  absolute = m_owner->GetAbsRect();
  layoutWidth = absolute.GetWidth();
  layoutHeight = absolute.GetHeight();
  return true;
}

void Text::LayOutInBox(const Rnd::Rect& box) {
  // The turned text flows in the owner's box turned by a quarter.
  m_hasReference = true;
  // The reference must be set before UpdateLayout, because BoxBase takes its size from there.
  // Relayout runs at once so that the lines match the new width.
  m_reference = box;
  UpdateLayout();
  m_relayout = true;
  Relayout();
}

void Text::RestoreOwner() {
  // Cleared before UpdateLayout so that the area is based on the given rectangle or the owner
  // again. The lines are rebuilt at the next Relayout.
  m_hasReference = false;
  m_useReference = false;
  UpdateLayout();
  m_relayout = true;
}

bool TextObject::DescribeBox(Rnd::TextBoxDescription& out) {
  const CGUIObject* owner = GetOwner();
  if (!owner) return false;
  // Text positions are relative to the owner, so its absolute position is added: owner at 100,
  // text x 5 and width 50 give 105 to 155.
  out.x1 = owner->GetAbsXPos() + GetTextX();
  out.y1 = owner->GetAbsYPos() + GetTextY();
  out.x2 = out.x1 + GetTextWidth();
  out.y2 = out.y1 + GetTextHeight();
  out.text = GetText().ToUTF8();
  out.font = GetFont();
  GUIColor_t highlighted, pressed, grayed;
  GetColours(out.colour, highlighted, pressed, grayed);
  out.vertical = GetVerticalAlignment();
  out.horizontal = GetHorizontalAlignment();
  out.singleLine = IsSingleLine();
  out.cursor = GetCaretPosition();
  return true;
}

void PlaceTextObject(TextObject& text, const CGUIRect& ownerRect, const VisualProperties& p, const eC_Value& inset,
                     int32_t extraLeft, int32_t extraTop, int32_t extraRight, int32_t extraBottom) {
  // Sets the plain layout first, which is the final one when all offsets are zero. Otherwise
  // SetInsets replaces the area but still uses the margins set here.
  text.SetMargins(0, 0, inset);
  int32_t top = static_cast<int32_t>(p.GetTopOffset());
  int32_t bottom = static_cast<int32_t>(p.GetBottomOffset());
  int32_t right = static_cast<int32_t>(p.GetRightOffset());
  int32_t left = static_cast<int32_t>(p.GetLeftOffset());
  if (!top && !bottom && !right && !left && !extraLeft && !extraTop && !extraRight && !extraBottom) return;
  // A percentage is a signed 16-bit share of the owner's height (top,
  // bottom) or width (left, right), in whole pixels.
  const uint8_t flags = p.GetPlacementFlags();
  // The stored word 0xFFF6 reads as -10, which for a 200 pixel side gives -20. The product needs
  // 64 bits: 200 pixels are 13107200 in 16.16, and 200 percent of that already exceeds a signed
  // 32-bit value before the division.
  const auto percent = [](int32_t value, const eC_Value& of) {
    const int16_t share = static_cast<int16_t>(static_cast<uint16_t>(value));
    return eC_ToInt(static_cast<eC_Value>(static_cast<int64_t>(share) * of / 100));
  };
  if (flags & VisualProperties::kTopPercent) top = percent(top, ownerRect.GetHeight());
  if (flags & VisualProperties::kBottomPercent) bottom = percent(bottom, ownerRect.GetHeight());
  if (flags & VisualProperties::kRightPercent) right = percent(right, ownerRect.GetWidth());
  if (flags & VisualProperties::kLeftPercent) left = percent(left, ownerRect.GetWidth());
  // The extras are added after the percentages are resolved, so they count as whole pixels
  // whatever the flags say.
  text.SetInsets(top + extraTop, bottom + extraBottom, left + extraLeft, right + extraRight);
}

}  // namespace Controls
}  // namespace KPN
