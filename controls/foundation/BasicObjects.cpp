/*
 * Shows lines, ellipses, polygons and static texts as screen controls. A record constructor
 * decodes the item's bytes, subscribes the width tag if there is one and takes over the line
 * width; blinking is started later by a separate call. A tag change then updates width, blink
 * state and colours, and DoDraw turns that state into DrawRenderer calls. Ellipses and polygons
 * share one DoDraw that picks the parts to paint and leaves the painting to the subclass. Static
 * texts draw through a text layer, which exists only after Finish.
 */
#include "controls/foundation/BasicObjects.h"

#include <algorithm>

#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/Layer.h"
#include "controls/foundation/ScreenContainerAbs.h"
#include "controls/foundation/TextLayer.h"
#include "project/file/ByteFields.h"
#include "project/values/Value.h"
#include "render/BlinkManager.h"
#include "render/DrawRenderer.h"
#include "tags/store/ValueManager.h"

namespace KPN {
namespace Controls {

using KPN::DeSer::U16At;
using KPN::DeSer::U32At;

namespace {

// The tag as a whole line width: 1 for no tag, else clamped to 0 .. the
// owner screen's maximum line width.
// The width of a record's u32: a tag id (subscribed, tag kept) or pixels.
int32_t ReadWidth(Control& control, bool fromTag, uint32_t word, Value*& tag) {
  // The limit is applied while the word is still unsigned, so 0xFFFFFFFF becomes 32767 and not -1.
  // The tag reference is left untouched on this path.
  if (!fromTag) return static_cast<int32_t>(std::min<uint32_t>(word, 0x7FFF));
  tag = control.GetAndSubscribeTag(word);
  return control.GetClampedTagInt(tag);
}

// Coordinates are signed 16-bit pixels, so an item may start left of or above its parent: the
// bytes for 0xFFF6 give -10, where an unsigned read would give 65526.
CGUIRect HeaderRect(const uint8_t* record) {
  auto at = [record](std::size_t offset) {
    return eC_FromInt(static_cast<int16_t>(U16At(record, Control::kRectOffset + offset)));
  };
  return CGUIRect(at(0), at(2), at(4), at(6));
}

// The size is the plain difference of the corners: x from 10 to 50 gives a width of 40, with no
// extra pixel for the far edge. Callers that need one add it themselves, as Polygon does.
void SetKitRect(CGUIObject& object, const CGUIRect& r) {
  object.SetRelXPos(r.GetX1());
  object.SetRelYPos(r.GetY1());
  object.SetWidth(r.GetX2() - r.GetX1());
  object.SetHeight(r.GetY2() - r.GetY1());
}

}  // namespace

// Reached through Control::OnValueChanged once it is set as the control's value handler. The
// object is held by reference and so must outlive the handler.
void RedrawAction::OnValueChanged() { m_object.InvalidateArea(); }

// ---------------------------------------------------------------- Line

Line::Line(ScreenContainerAbs* owner, const uint8_t* record, const uint8_t* line, const ValueMapTable* maps)
    : ScreenControl(nullptr, owner, record, false, false, false),
      m_widthFromTag((line[0] & 0x01) != 0),
      m_blink((line[0] & 0x02) != 0),
      m_blinkByTag((line[0] & 0x04) != 0),
      m_blinkValue((line[0] & 0x08) != 0),
      m_blinkTagId(U32At(line, 16)),
      m_dashStyle(line[1]),
      m_startCap(line[2] & 0x0F),
      m_endCap(line[2] >> 4),
      m_colour(new DynamicColor(*this, line + 8, maps)),
      m_mirrorX(static_cast<int16_t>(U16At(line, 20)) > static_cast<int16_t>(U16At(line, 24))),
      m_mirrorY(static_cast<int16_t>(U16At(line, 22)) > static_cast<int16_t>(U16At(line, 26))),
      m_base(HeaderRect(record)) {
  // Runs in the body because ReadWidth subscribes through the finished control base and
  // SetLineGeometry needs the caps and the base rectangle already set.
  SetLineGeometry(m_base, ReadWidth(*this, m_widthFromTag, U32At(line, 4), m_widthTag));
}

// Both tags were subscribed under this control, so they are given back before the base goes.
// Either may be null, which UnsubscribeTag ignores.
Line::~Line() {
  UnsubscribeTag(m_widthTag);
  UnsubscribeTag(m_blinkTag);
  m_colour.reset();
}

// Always grows the given base rectangle, never the current kit rectangle, so repeated width
// changes do not add up.
void Line::SetLineGeometry(const CGUIRect& base, int32_t widthPixels) {
  m_width = eC_FromInt(widthPixels);
  // Without caps the margin equals the width. Caps reach further out, so they get five widths, and
  // a one-pixel line gets 10: width 3 gives 15 with caps and 3 without.
  if (m_startCap == 0 && m_endCap == 0)
    m_margin = m_width;
  else
    m_margin = widthPixels == 1 ? eC_FromInt(10) : eC_FromInt(5 * widthPixels);
  SetKitRect(*this, CGUIRect(base.GetX1() - m_margin, base.GetY1() - m_margin, base.GetX2() + m_margin,
                             base.GetY2() + m_margin));
}

// A line that blinks without a tag is switched on for good. One that follows a tag subscribes it
// here and takes its first state from the tag's present value; with no tag it does not blink.
void Line::StartBlinking() {
  if (!m_blink) return;
  if (!m_blinkByTag) {
    UpdateBlinking();
    return;
  }
  if (m_blinkTagId == kNoTag) return;
  m_blinkTag = GetAndSubscribeTag(m_blinkTagId);
  if (!m_blinkTag) return;
  // The line is registered even if the tag does not match yet; m_blinkEnabled decides whether
  // DoDraw heeds the blink phase.
  if (BlinkManager* blink = BlinkManager::Instance()) blink->Add(this);
  m_blinkEnabled = m_blinkTag->GetBool() == m_blinkValue;
}

void Line::UpdateBlinking() {
  if (BlinkManager* blink = BlinkManager::Instance()) blink->Add(this);
  m_blinkEnabled = true;
}

void Line::OnTagChanged(DataModel::DataAbs* data) {
  ScreenControl::OnTagChanged(data);
  // A null width tag never matches, so lines with a width from the record skip this step.
  if (Concerns(m_widthTag, data)) {
    SetLineGeometry(m_base, GetClampedTagInt(m_widthTag));
    InvalidateArea();
  }
  if (m_blinkByTag && Concerns(m_blinkTag, data)) {
    if (m_blinkTag->GetBool() == m_blinkValue) {
      UpdateBlinking();
    } else {
      if (BlinkManager* blink = BlinkManager::Instance()) blink->Remove(this);
      // The line may be in its hidden phase when blinking ends, so it is made visible again and
      // redrawn.
      SetInvisible(false);
      InvalidateArea();
      m_blinkEnabled = false;
    }
  }
  m_colour->Evaluate(data, false);
}

eC_Bool Line::DoDraw() {
  // A width tag can deliver 0, which means that nothing is drawn. Both early returns come before
  // any renderer setting is changed, so there is nothing to restore.
  if (m_width < eC_FromInt(1)) return false;
  if (m_blinkEnabled && Layer::IsBlinkPhaseOn()) return false;
  const CGUIRect r = GetAbsRect();
  Rnd::Rect previous;
  // Clip rectangle and line smoothing belong to the renderer and outlive this call. Both old
  // values are kept and put back after drawing, or later objects would be drawn with this line's
  // settings.
  DrawRenderer::IntersectCliprect(r, previous);
  const uint8_t smooth = DrawRenderer::GetSmoothLines();
  DrawRenderer::SetSmoothLines(1);
  const eC_Value m = m_margin;
  // Taking the margin off again yields the true end points: a base from 10 to 110 with margin 15
  // has a kit rectangle from -5 to 125, and the line runs from 10 to 110. A mirrored axis swaps
  // the ends, which keeps the start cap at the point the record names first.
  const eC_Value x1 = m_mirrorX ? r.GetX2() - m : r.GetX1() + m;
  const eC_Value y1 = m_mirrorY ? r.GetY2() - m : r.GetY1() + m;
  const eC_Value x2 = m_mirrorX ? r.GetX1() + m : r.GetX2() - m;
  const eC_Value y2 = m_mirrorY ? r.GetY1() + m : r.GetY2() - m;
  DrawRenderer::DrawStyledLine(x1, y1, x2, y2, m_dashStyle, m_startCap, m_endCap, ApplyAlpha(m_colour->GetColour()),
                               m_width);
  DrawRenderer::SetSmoothLines(smooth);
  DrawRenderer::SetCliprect(previous);
  return true;
}

// ---------------------------------------------------------------- FilledFigure

FilledFigure::FilledFigure(ScreenContainerAbs* owner, const uint8_t* record, const uint8_t* figure,
                           const ValueMapTable* maps)
    : ScreenControl(nullptr, owner, record, false, false, false),
      m_blink(this, figure[0], figure + 1),
      m_lineColour(new DynamicColor(*this, figure + 8, maps)),
      m_fillColour(new DynamicColor(*this, figure + 16, maps)),
      m_filled((figure[0] & 0x80) == 0) {}

FilledFigure::FilledFigure(CGUICompositeObject* parent, GUIColor_t colour)
    : ScreenControl(parent, nullptr),
      m_lineColour(new DynamicColor(*this, colour)),
      m_fillColour(new DynamicColor(*this, colour)) {}

// Defined here and not in the header. The width tag is given back, and the colours, which were
// built on this control, are released while its base still exists.
FilledFigure::~FilledFigure() {
  UnsubscribeTag(m_widthTag);
  m_lineColour.reset();
  m_fillColour.reset();
}

// Subclass constructors call this and pass the result to SetLineWidthPixels. The base constructor
// cannot do that itself, because the function is still pure virtual at that point.
int32_t FilledFigure::RecordWidth(const uint8_t* figure) {
  return ReadWidth(*this, (figure[0] & 0x01) != 0, U32At(figure, 4), m_widthTag);
}

void FilledFigure::OnTagChanged(DataModel::DataAbs* data) {
  ScreenControl::OnTagChanged(data);
  if (Concerns(m_widthTag, data)) {
    // Goes through the virtual function so that each figure can refit its geometry to the new
    // width.
    SetLineWidthPixels(GetClampedTagInt(m_widthTag));
    InvalidateArea();
  }
  m_blink.OnTagChanged(data);
  m_lineColour->Evaluate(data, false);
  m_fillColour->Evaluate(data, false);
}

// Condition 1 blinks the outline and condition 2 the fill, and a part is left out only while the
// blink phase is on. For a filled figure, condition 1 alone leaves the fill, condition 2 alone
// leaves the outline, and both together leave nothing. The result is false when nothing was drawn.
eC_Bool FilledFigure::DoDraw() {
  const bool hidden = Layer::IsBlinkPhaseOn();
  const bool active1 = hidden && m_blink.IsActive1();
  const bool active2 = hidden && m_blink.IsActive2();
  const GUIColor_t line = ApplyAlpha(m_lineColour->GetColour());
  const GUIColor_t fill = ApplyAlpha(m_fillColour->GetColour());
  const bool outline = m_width >= eC_FromInt(1);
  if (m_filled) {
    if (active1 && active2) return false;
    if (active1) {
      DrawFill(fill, line);
    } else if (active2) {
      // The fill is hidden in this phase, so a figure with a width below 1 has nothing left to
      // show.
      if (!outline) return false;
      DrawOutline(line);
    } else {
      DrawFillAndOutline(fill, line);
    }
    return true;
  }
  // Without a fill the outline is the whole figure, so condition 2 has no effect here.
  if (active1 || !outline) return false;
  DrawOutline(line);
  return true;
}

// ---------------------------------------------------------------- Ellipse

Ellipse::Ellipse(ScreenContainerAbs* owner, const uint8_t* record, const uint8_t* ellipse, const ValueMapTable* maps)
    : FilledFigure(owner, record, ellipse, maps) {
  // The call resolves to Ellipse's own override, since the base part is complete by now.
  SetLineWidthPixels(RecordWidth(ellipse));
}

Ellipse::Ellipse(CGUICompositeObject* parent, const CGUIRect& rect, GUIColor_t colour) : FilledFigure(parent, colour) {
  SetKitRect(*this, rect);
}

void Ellipse::SetRect(const CGUIRect& rect) {
  SetKitRect(*this, rect);
  InvalidateArea();
}

// Takes a fixed-point width, so fractions are possible here, unlike in SetLineWidthPixels. The
// rectangle stays as it is because the ellipse keeps its outline within it.
void Ellipse::SetLineWidth(const eC_Value& width) {
  m_width = width;
  InvalidateArea();
}

// Asks for a redraw even when no geometry tag was concerned; the result still reports only real
// geometry changes.
bool Ellipse::ApplyGeometryTags(const DataModel::DataAbs* data, bool forced) {
  const bool changed = ScreenControl::ApplyGeometryTags(data, forced);
  InvalidateArea();
  return changed;
}

// Paints the area inside the hidden outline, so the fill keeps its size while the outline blinks:
// a rectangle from 0 to 100 with width 5 is filled from 5 to 95.
void Ellipse::DrawFill(GUIColor_t fill, GUIColor_t) {
  const CGUIRect r = GetAbsRect();
  const CGUIRect inner(r.GetX1() + m_width, r.GetY1() + m_width, r.GetX2() - m_width, r.GetY2() - m_width);
  DrawRenderer::DrawFilledEllipse(inner, 0, fill, fill);
}

// The outline is an arc swept from 0 to 360 degrees, which leaves the inside untouched.
void Ellipse::DrawOutline(GUIColor_t line) {
  const CGUIRect r = GetAbsRect();
  DrawRenderer::DrawArc(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), 0, 0, 360, line, m_width);
}

void Ellipse::DrawFillAndOutline(GUIColor_t fill, GUIColor_t line) {
  DrawRenderer::DrawFilledEllipse(GetAbsRect(), m_width, fill, line);
}

// ---------------------------------------------------------------- Polygon

Polygon::Polygon(ScreenContainerAbs* owner, const uint8_t* record, const uint8_t* polygon, const ValueMapTable* maps)
    : FilledFigure(owner, record, polygon, maps), m_header(HeaderRect(record)) {
  SetLineWidthPixels(RecordWidth(polygon));
}

// Points are read as four bytes each, so the buffer must hold 4 * count bytes. Three points give
// four entries, the last equal to the first, with the third read at bytes 8 and 10. A count of 0
// leaves the list empty.
void Polygon::SetPoints(const uint8_t* points, uint16_t count) {
  m_points.clear();
  m_points.reserve(count + 1u);
  for (uint16_t i = 0; i < count; ++i) {
    Rnd::FxPoint p;
    p.x = eC_FromInt(static_cast<int16_t>(U16At(points, 4u * i)));
    p.y = eC_FromInt(static_cast<int16_t>(U16At(points, 4u * i + 2)));
    m_points.push_back(p);
  }
  if (!m_points.empty()) m_points.push_back(m_points.front());
}

// Half of the stroke lies outside the points, so the rectangle grows by that half: with width 4, a
// header from 10 to 50 gives 8 to 53, the extra pixel included.
void Polygon::SetLineWidthPixels(int32_t pixels) {
  m_width = eC_FromInt(pixels);
  const eC_Value half = m_width / 2;
  SetKitRect(*this, CGUIRect(m_header.GetX1() - half, m_header.GetY1() - half, m_header.GetX2() + half + eC_FromInt(1),
                             m_header.GetY2() + half + eC_FromInt(1)));
}

bool Polygon::ApplyGeometryTags(const DataModel::DataAbs* data, bool forced) {
  // The old position must be read before the base class moves the kit object; the difference is
  // then the shift for the points.
  const eC_Value x = GetRelXPos(), y = GetRelYPos();
  const bool changed = ScreenControl::ApplyGeometryTags(data, forced);
  const eC_Value dx = GetRelXPos() - x, dy = GetRelYPos() - y;
  if (dx || dy) {
    // Points are stored in the parent's coordinates, so they do not follow the kit object by
    // themselves. A change of size alone neither shifts nor scales them.
    for (Rnd::FxPoint& p : m_points) {
      p.x += dx;
      p.y += dy;
    }
    // The header moves along, so that a later width change grows the rectangle at the new place
    // and not at the old one.
    m_header = CGUIRect(m_header.GetX1() + dx, m_header.GetY1() + dy, m_header.GetX2() + dx, m_header.GetY2() + dy);
  }
  return changed;
}

eC_Bool Polygon::DoDraw() {
  if (m_points.empty()) return false;
  return FilledFigure::DoDraw();
}

// Absolute minus relative position is the parent's origin on the screen. Adding it to a copy
// leaves the stored points valid when the parent moves.
std::vector<Rnd::FxPoint> Polygon::AbsolutePoints() const {
  const eC_Value dx = GetAbsXPos() - GetRelXPos(), dy = GetAbsYPos() - GetRelYPos();
  std::vector<Rnd::FxPoint> points(m_points);
  for (Rnd::FxPoint& p : points) {
    p.x += dx;
    p.y += dy;
  }
  return points;
}

void Polygon::DrawFill(GUIColor_t fill, GUIColor_t line) {
  const std::vector<Rnd::FxPoint> points = AbsolutePoints();
  // A width of 0 suppresses the outline, the only difference from DrawFillAndOutline.
  DrawRenderer::DrawPolygon(GetAbsRect(), points.data(), static_cast<uint32_t>(points.size()), 0, fill, line);
}

void Polygon::DrawOutline(GUIColor_t line) {
  const std::vector<Rnd::FxPoint> points = AbsolutePoints();
  DrawRenderer::DrawPolyline(GetAbsRect(), points.data(), static_cast<uint32_t>(points.size()), line, m_width, 1);
}

void Polygon::DrawFillAndOutline(GUIColor_t fill, GUIColor_t line) {
  const std::vector<Rnd::FxPoint> points = AbsolutePoints();
  DrawRenderer::DrawPolygon(GetAbsRect(), points.data(), static_cast<uint32_t>(points.size()), m_width, fill, line);
}

// ---------------------------------------------------------------- StaticText

StaticText::StaticText(ScreenContainerAbs* owner, const CGUIRect& rect, const VisualProperties& properties)
    : ScreenControl(nullptr, owner), m_properties(properties) {
  SetKitRect(*this, rect);
}

// The text layer was given a pointer to the frame, so it must go first.
StaticText::~StaticText() {
  m_textLayer.reset();
  m_frame.reset();
}

// Must run before the text can be set or drawn. The frame is made first because the text layer
// takes it as an argument.
void StaticText::Finish(const TableColors& frameSettings, bool prepared) {
  m_frame = CreateFrameLayer(this, frameSettings, 5, 0);
  m_textLayer.reset(new TextLayer(this, m_frame.get(), m_properties, false));
  if (prepared) m_textLayer->PlaceText();
}

void StaticText::SetText(const std::string& text) {
  // A text set before Finish is dropped, not kept for later.
  if (m_textLayer) m_textLayer->SetText(text);
}

void StaticText::OnShownValueChanged() {
  // No single tag is behind this call, hence the null data.
  if (m_textLayer) m_textLayer->OnTagChanged(nullptr);
}

eC_Bool StaticText::DoDraw() {
  // An object without area is skipped before its layer is asked to draw.
  if (!m_textLayer || GetWidth() <= 0 || GetHeight() <= 0) return false;
  return m_textLayer->Draw();
}

}  // namespace Controls
}  // namespace KPN
