/*
 * Draws control frames in four variants that share one style and one set of owner queries.
 * CreateFrameLayer picks the variant. On each draw the layer asks its owner for press, focus and
 * disabled state, so nothing about the state is cached here. Draw returns false when it painted
 * nothing. GetBorderWidth is answered separately and, for the outline and the fill, changes with
 * the press. The edge and separator methods take their coordinates from the caller rather than
 * from the control's rectangle.
 */
#include "controls/foundation/FrameLayer.h"

#include "controls/foundation/Control.h"
#include "platform/guikit/CGUIObject.h"
#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

// Replaces the alpha rather than multiplying it: context alpha 0x80 turns 0xFF102030 into
// 0x80102030, while 0x00102030 stays fully transparent.
GUIColor_t ApplyAlpha(uint8_t contextAlpha, GUIColor_t colour) {
  if (colour < 0x1000000u) return colour;
  return (colour & 0x00FFFFFFu) | (static_cast<GUIColor_t>(contextAlpha) << 24);
}

// The indexes count from 0, so colour[7] is the eighth colour; it serves both the pressed fill and
// the dark edge. Widths arrive as whole pixels and are converted to the kit's fixed-point values.
FrameLayerStyle::FrameLayerStyle(const TableColors& s)
    : fill(s.colour[6]),
      fillPressed(s.colour[7]),
      edgeLight(s.colour[5]),
      edgeDark(s.colour[7]),
      linePressed(s.colour[0]),
      line(s.colour[1]),
      width(eC_FromInt(s.value[1])),
      widthPressed(eC_FromInt(s.value[2])),
      fillBorder(eC_FromInt(s.value[0])) {}

FrameLayer::FrameLayer(Control* owner, const TableColors& settings, uint8_t option)
    : Layer(owner, nullptr, KindFrame), m_style(settings), m_option(option) {}

bool FrameLayer::IsPressed() const { return GetOwner() && GetOwner()->IsPressPending(); }

bool FrameLayer::HasFocusLook() const {
  const CGUIObject* kit = GetOwner() ? GetOwner()->GetKitObject() : nullptr;
  return kit && kit->IsFocussed() && kit->IsFocussable() && !kit->IsDisabled();
}

// Both must hold: the kit object is disabled and the owner's condition style gives the disabled
// look. A merely disabled control keeps its normal frame.
bool FrameLayer::HasDisabledLook() const {
  const Control* owner = GetOwner();
  return owner && owner->GetKitObject() && owner->GetKitObject()->IsDisabled() && owner->IsConditionStyleDisabledLook();
}

// Expects three points. Two lines give the open path 0-1-2, three also close it from 2 to 0. The
// dark copy lies one pixel right and down: a light line from (0,0) to (10,0) gets a dark one from
// (1,1) to (11,1).
void FrameLayer::DrawEdge(const eC_Value* xs, const eC_Value* ys, int lines) {
  const GUIColor_t light = ApplyLayerAlpha(m_style.edgeLight), dark = ApplyLayerAlpha(m_style.edgeDark);
  const eC_Value one = eC_FromInt(1);
  for (int i = 0; i + 1 < 3 && i < lines; ++i) {
    DrawRenderer::DrawLine(xs[i], ys[i], xs[i + 1], ys[i + 1], light, one);
    DrawRenderer::DrawLine(xs[i] + one, ys[i] + one, xs[i + 1] + one, ys[i + 1] + one, dark, one);
  }
  if (lines > 2) {
    DrawRenderer::DrawLine(xs[2], ys[2], xs[0], ys[0], light, one);
    DrawRenderer::DrawLine(xs[2] + one, ys[2] + one, xs[0] + one, ys[0] + one, dark, one);
  }
}

void FrameLayer::DrawTopEdge(const eC_Value* xs, const eC_Value* ys) { DrawEdge(xs, ys, 2); }
void FrameLayer::DrawMiddle(const eC_Value* xs, const eC_Value* ys) { DrawEdge(xs, ys, 3); }
void FrameLayer::DrawBottomEdge(const eC_Value* xs, const eC_Value* ys) { DrawEdge(xs, ys, 2); }

// Dark on the left and light on the right; the pressed variant swaps the two, which reverses the
// relief.
void FrameLayer::DrawSeparator(const eC_Value& x, const eC_Value& top, const eC_Value& bottom) {
  const eC_Value one = eC_FromInt(1);
  DrawRenderer::DrawLine(x, top, x, bottom, ApplyLayerAlpha(m_style.edgeDark), one);
  DrawRenderer::DrawLine(x + one, top, x + one, bottom, ApplyLayerAlpha(m_style.edgeLight), one);
}

void FrameLayer::DrawPressedSeparator(const eC_Value& x, const eC_Value& top, const eC_Value& bottom) {
  const eC_Value one = eC_FromInt(1);
  DrawRenderer::DrawLine(x, top, x, bottom, ApplyLayerAlpha(m_style.edgeLight), one);
  DrawRenderer::DrawLine(x + one, top, x + one, bottom, ApplyLayerAlpha(m_style.edgeDark), one);
}

// ---- 3D frame ----

FrameLayer3D::FrameLayer3D(Control* owner, const TableColors& settings, uint8_t option, bool noFrame)
    : FrameLayer(owner, settings, option), m_noFrame(noFrame) {}

// Focus and disabled look win over the press: a focused button that is held down draws with style
// 2, not 0.
int FrameLayer3D::CurrentStyle() const {
  if (HasFocusLook() || HasDisabledLook()) return 2;
  return IsPressed() ? 0 : 1;
}

bool FrameLayer3D::Draw() {
  const CGUIObject* kit = GetOwner() ? GetOwner()->GetKitObject() : nullptr;
  if (m_noFrame || !kit) return false;
  DrawRenderer::DrawFrame(kit->GetAbsRect(), CurrentStyle());
  return true;
}

// The pressed style is left out on purpose of the query: a press alone does not change which
// style's width is asked for, whereas focus or the disabled look does.
eC_Value FrameLayer3D::GetBorderWidth() const {
  if (m_noFrame) return 0;
  return DrawRenderer::GetFrameWidth(HasFocusLook() || HasDisabledLook() ? 2 : 1);
}

// ---- outline ----

OutlineLayer::OutlineLayer(Control* owner, const TableColors& settings, uint8_t option)
    : FrameLayer(owner, settings, option) {}

// The width of the current state decides, so an outline with normal width 0 and pressed width 2
// appears only while the control is pressed.
bool OutlineLayer::Draw() {
  const CGUIObject* kit = GetOwner() ? GetOwner()->GetKitObject() : nullptr;
  const bool pressed = IsPressed();
  const eC_Value width = pressed ? GetStyle().widthPressed : GetStyle().width;
  if (!kit || width == 0) return false;
  const CGUIRect r = kit->GetAbsRect();
  DrawRenderer::DrawRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(),
                         ApplyLayerAlpha(pressed ? GetStyle().linePressed : GetStyle().line), width);
  return true;
}

// Follows the press like Draw does; with widths 1 and 3 the space left for the other layers
// shrinks while the control is held.
eC_Value OutlineLayer::GetBorderWidth() const { return IsPressed() ? GetStyle().widthPressed : GetStyle().width; }

namespace {
// The modulo closes the triangle: with three lines the last runs from point 2 back to point 0.
// More than three would read past the three points.
void SingleLines(const eC_Value* xs, const eC_Value* ys, int lines, GUIColor_t colour) {
  for (int i = 0; i < lines; ++i) {
    const int j = (i + 1) % 3;
    DrawRenderer::DrawLine(xs[i], ys[i], xs[j], ys[j], colour, eC_FromInt(1));
  }
}
}  // namespace

// These edges use the normal line colour and one pixel, whatever the press state or the configured
// outline width.
void OutlineLayer::DrawTopEdge(const eC_Value* xs, const eC_Value* ys) {
  SingleLines(xs, ys, 2, ApplyLayerAlpha(GetStyle().line));
}
void OutlineLayer::DrawMiddle(const eC_Value* xs, const eC_Value* ys) {
  SingleLines(xs, ys, 3, ApplyLayerAlpha(GetStyle().line));
}
void OutlineLayer::DrawBottomEdge(const eC_Value* xs, const eC_Value* ys) {
  SingleLines(xs, ys, 2, ApplyLayerAlpha(GetStyle().line));
}

// ---- plain frame ----

FrameLayerPlain::FrameLayerPlain(Control* owner, const TableColors& settings, uint8_t option)
    : FrameLayer(owner, settings, option) {}

bool FrameLayerPlain::Draw() {
  const CGUIObject* kit = GetOwner() ? GetOwner()->GetKitObject() : nullptr;
  if (!kit) return false;
  // The style is fixed, so neither press nor focus changes this frame.
  DrawRenderer::DrawFrame(kit->GetAbsRect(), 2);
  return true;
}

eC_Value FrameLayerPlain::GetBorderWidth() const { return DrawRenderer::GetFrameWidth(2); }

// ---- fill ----

FillLayer::FillLayer(Control* owner, const TableColors& settings, uint8_t option, bool filled)
    : FrameLayer(owner, settings, option), m_filled(filled) {}

bool FillLayer::Draw() {
  const CGUIObject* kit = GetOwner() ? GetOwner()->GetKitObject() : nullptr;
  // Nothing is painted until the press; the normal fill colour of the style is not used here.
  if (!kit || !IsPressed() || !m_filled) return false;
  const CGUIRect r = kit->GetAbsRect();
  DrawRenderer::FillRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), ApplyLayerAlpha(GetStyle().fillPressed));
  return true;
}

eC_Value FillLayer::GetBorderWidth() const { return IsPressed() ? GetStyle().fillBorder : 0; }

std::unique_ptr<Layer> CreateFrameLayer(Control* owner, const TableColors& settings, uint8_t frameKind,
                                        uint8_t option) {
  switch (frameKind) {
    case kFrameFill: return std::unique_ptr<Layer>(new FillLayer(owner, settings, option));
    case kFrameOutline: return std::unique_ptr<Layer>(new OutlineLayer(owner, settings, option));
    case kFrameSunken: return std::unique_ptr<Layer>(new FrameLayerPlain(owner, settings, option));
    // Kind 4 and kinds above 5 also land here and get the raised frame; only kFrameNone suppresses
    // it.
    default: return std::unique_ptr<Layer>(new FrameLayer3D(owner, settings, option, frameKind == kFrameNone));
  }
}

}  // namespace Controls
}  // namespace KPN
