/*
 * Turns drawing calls into drawing objects that queue at the web server and reach the browser one
 * frame at a time. Calls on the model and the kit's own calls, which come in through KitGraphics,
 * end in the same record builders; these mostly round 16.16 fixed-point coordinates to 16-bit
 * pixels and pass the object on through Add. A colour object applies to the shapes queued behind
 * it, so the order of the calls is part of the result. PacedFrame decides when the kit may draw,
 * then flushes the queue and services the link. Both routes share the model's line width and clip
 * rectangle.
 */
#include "web/visu/RendererModelWebImpl.h"

#include "platform/guikit/CGUI.h"
#include "render/FontTable.h"
#include "render/RunnerGUIImpl.h"
#include "sysmsg/SystemMessage.h"
#include "utility/ClockTime.h"
#include "utility/Log.h"
#include "web/visu/DrawObject.h"
#include "web/visu/KavenoWebServerKVB.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>
#include <string>

namespace WebInterface {

using Rnd::Fixed;
using Rnd::FxPoint;
using Rnd::Rect;

namespace {

std::int32_t Round(Fixed v) { return std::int32_t((std::int64_t(v) + 0x8000) >> 16); }
// Keeps the low 16 bits, so values wrap instead of being clamped: -1 goes out as 65535, 70000 as
// 4464.
std::uint16_t U16(std::int32_t v) { return std::uint16_t(v & 0xFFFF); }

// The points a web primitive keeps, as given and as moved and turned by its
// translation and 2 x 2 matrix (x' = tx + a x + b y, y' = ty + c x + d y);
// the web model sends the moved ones. An arc keeps its bounding box as two
// points with its angles and fill, which the web model sends as an ellipse;
// its angles are not turned.
class WebPrimitive : public Rnd::RenderPrimitiveAbs {
 public:
  explicit WebPrimitive(RendererModelWebImpl& model) : m_model(model) {}
  // The points are copied, so the caller's array need not live on. Fill flag and angles of an
  // earlier BuildArc stay as they were.
  bool SetPoints(const FxPoint* points, std::uint32_t count, int kind) override {
    m_points.assign(points, points + count);
    m_kind = kind;
    Transform();
    return true;
  }
  // Points that still fit keep their values; the moved list is brought to the same length at once.
  bool Allocate(std::uint32_t count) override {
    m_points.resize(count);
    Transform();
    return true;
  }
  // The two corners become the point list, and DrawPrimitive draws an ellipse from exactly two
  // points. The angles are 16.16 degrees; the unnamed parameters have no effect here.
  bool BuildArc(const Rect& rect, std::uint32_t, bool filled, Fixed lineWidth, Fixed start, Fixed end, Fixed) override {
    m_points = {FxPoint{rect.GetX1(), rect.GetY1()}, FxPoint{rect.GetX2(), rect.GetY2()}};
    m_kind = Rnd::KindEllipse;
    m_filled = filled;
    m_lineWidth = lineWidth;
    m_start = start;
    m_end = end;
    Transform();
    return true;
  }
  void SetTranslation(const FxPoint& point) override {
    m_translation = point;
    Transform();
  }
  void SetRotation(const Rnd::FxMatrix2& matrix) override {
    m_matrix = matrix;
    Transform();
  }
  // Both values are set before the one Transform, so no half-updated state is computed.
  void SetRotationAndTranslation(const Rnd::FxMatrix2& matrix, const FxPoint& point) override {
    m_matrix = matrix;
    m_translation = point;
    Transform();
  }
  void SetSmooth(bool) override {}
  void SetThinLines(bool flag) override { m_thin = flag; }
  bool GetThinLines() const override { return m_thin; }
  void SetLineWidth(Fixed width) override { m_lineWidth = width; }
  void GetKind(int& kind) const override { kind = m_kind; }
  // Hands out the moved points, whereas GetPointBuffer gives the points as they were set. On an
  // empty primitive the caller's list is emptied and the result is false.
  bool GetPoints(std::vector<FxPoint>& points) const override {
    points = m_moved;
    return !m_moved.empty();
  }
  std::uint16_t GetPointCount() const override { return std::uint16_t(m_points.size()); }
  bool IsFilled() const override { return m_filled; }
  void Draw() override { m_model.DrawPrimitive(*this); }
  // The pointer leads into m_points and is good until SetPoints, Allocate or BuildArc changes that
  // list.
  bool GetPointBuffer(const FxPoint*& points) const override {
    points = m_points.data();
    return !m_points.empty();
  }
  // Needed when the points were changed through their buffer: no setter runs then, and m_moved
  // would keep the old positions.
  void Invalidate() override { Transform(); }
  void SetKind(int kind) override { m_kind = kind; }
  Fixed StartAngle() const { return m_start; }
  Fixed EndAngle() const { return m_end; }

 private:
  // A product of two 16.16 numbers has 32 fraction bits, so it is made in 64 bits and shifted back
  // by 16: 1.5 x 2.0 is 0x18000 x 0x20000 = 0x300000000, which becomes 0x30000, that is 3.0.
  static Fixed Times(Fixed a, Fixed b) { return Fixed((std::int64_t(a) * std::int64_t(b)) >> 16); }
  // Starts from the given points each time, not from the moved ones, so repeated calls do not add
  // up. With translation (10, 0) and the quarter turn a = 0, b = -1, c = 1, d = 0, the point (3,
  // 4) moves to (6, 3).
  void Transform() {
    m_moved.resize(m_points.size());
    for (std::size_t i = 0; i < m_points.size(); ++i) {
      const FxPoint& p = m_points[i];
      m_moved[i] = FxPoint{m_translation.x + Times(m_matrix.a, p.x) + Times(m_matrix.b, p.y),
                           m_translation.y + Times(m_matrix.c, p.x) + Times(m_matrix.d, p.y)};
    }
  }

  // Held by reference: the model must outlive its primitives.
  RendererModelWebImpl& m_model;
  std::vector<FxPoint> m_points, m_moved;
  Rnd::FxMatrix2 m_matrix;
  FxPoint m_translation{0, 0};
  int m_kind = Rnd::KindLineStrip;
  bool m_filled = false, m_thin = false;
  // The angles start as a full turn, so a primitive made an ellipse by SetKind without BuildArc is
  // drawn whole.
  Fixed m_lineWidth = Rnd::Fx::One, m_start = 0, m_end = 360 << 16;
};

}  // namespace

// The kit's process-wide wrapper in a web process: the kit's own objects
// draw through it into records too, and its frames are paced.
class RendererModelWebImpl::KitGraphics : public CGfxWrap {
 public:
  // Runs while the model's own constructor is still initialising its members, so it may store the
  // reference but must not use the model yet.
  KitGraphics(RendererModelWebImpl& model, unsigned width, unsigned height) : CGfxWrap(width, height), m_model(model) {}

  // The kit's drawing is handed over as a callback, so PacedFrame can leave it out when no frame
  // is due. Capturing drawTree by reference is enough because PacedFrame runs the callback before
  // it returns.
  bool Refresh(const std::function<void(const CGUIRect&)>& drawTree) override {
    return m_model.PacedFrame([this, &drawTree] { return CGfxWrap::Refresh(drawTree); });
  }
  // The copy in the model is what the clip source registered with the server reads; without it the
  // server would go on using the old clip.
  void SetCliprect(const CGUIRect& clip) override {
    CGfxWrap::SetCliprect(clip);
    m_model.m_clip = clip;
  }
  // The kit keeps a foreground colour apart from the model's, so it is sent ahead of each shape.
  void FilledRect(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2) override {
    m_model.Colour(GetForegroundColor());
    m_model.RectRecord(x1, y1, x2, y2, true, 0, 0);
  }
  // The width belongs to this one call, so the model's former width is put back afterwards. With
  // width 0 a colour object is queued but no rectangle.
  void Rect(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2,
            const eC_Value& w) override {
    m_model.Colour(GetForegroundColor());
    const Fixed saved = m_model.SetLineWidth(w);
    m_model.DrawRect(x1, y1, x2, y2);
    m_model.SetLineWidth(saved);
  }
  void Line(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2,
            const eC_Value& w) override {
    m_model.Colour(GetForegroundColor());
    const Fixed saved = m_model.SetLineWidth(w);
    m_model.DrawLine(x1, y1, x2, y2);
    m_model.SetLineWidth(saved);
  }
  void FilledEllipse(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2) override {
    m_model.Colour(GetForegroundColor());
    m_model.EllipseRecord(x1, y1, x2, y2, true, 0, 360);
  }
  // Takes the whole image as source, unturned, with the centre at half its width and height.
  void BlitImg(ImageResource_t id, const eC_Value& x, const eC_Value& y, const eC_Value& w, const eC_Value& h,
               unsigned char alpha) override {
    m_model.BlitImageExt(id, 0, 0, int(GetImgWidth(id)), int(GetImgHeight(id)), x, y, w, h, alpha, 0, Rnd::Fx::Half,
                         Rnd::Fx::Half);
  }
  void BlitImgPart(ImageResource_t id, int sx, int sy, int sw, int sh, const eC_Value& x, const eC_Value& y,
                   const eC_Value& w, const eC_Value& h, unsigned char alpha) override {
    m_model.BlitImageExt(id, sx, sy, sw, sh, x, y, w, h, alpha, 0, Rnd::Fx::Half, Rnd::Fx::Half);
  }

 private:
  RendererModelWebImpl& m_model;
};

RendererModelWebImpl::RendererModelWebImpl(KavenoWebServerKVB& server, std::uint32_t width, std::uint32_t height)
    : m_server(server),
      m_kit(new KitGraphics(*this, width, height)),
      m_now([] { return KPN::Utility::GetTickCount(); }),
      m_sleep([](std::uint32_t ms) { KPN::Utility::Sleep(ms); }) {
  SetScreenSize(width, height);
  // Until the kit sets a clip, the whole screen counts as one. This follows SetScreenSize so that
  // the rectangle has the new size.
  m_clip = m_screenRect;
  // Reads m_clip at the moment the server asks, so later clip changes are seen without registering
  // again.
  m_server.SetClipSource([this](std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) {
    x1 = m_clip.GetX1();
    y1 = m_clip.GetY1();
    x2 = m_clip.GetX2();
    y2 = m_clip.GetY2();
  });
  // Areas the server wants redrawn arrive here and are marked invalid in the model and in the kit.
  m_server.SetScreen(std::uint16_t(width), std::uint16_t(height),
                     [this](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                       InvalidateRect(Rect(x1, y1, x2, y2));
                     });
}

// Both callbacks hold this object's address, so they are taken back before it goes. The server
// must still be alive at this point.
RendererModelWebImpl::~RendererModelWebImpl() {
  m_server.SetClipSource(nullptr);
  m_server.SetScreen(0, 0, nullptr);
}

// Both functions count in milliseconds. They belong together: the sleep should move the clock that
// PacedFrame reads.
void RendererModelWebImpl::SetClock(const std::function<std::uint32_t()>& now,
                                    const std::function<void(std::uint32_t)>& sleep) {
  m_now = now;
  m_sleep = sleep;
}

// Must run before the first DrawFrame, which sends the styles once; a later change would alter
// GetFrameWidth but not reach the browser.
void RendererModelWebImpl::SetFrameStyles(const Rnd::FrameSettings& s) {
  auto px = [](std::int32_t v) { return Rnd::Fx::FromInt(v); };
  m_frames[0] = {px(s.value[1]), px(s.value[0]), s.colour[0], s.colour[4], s.colour[6]};
  m_frames[1] = {px(s.value[1]), px(s.value[0]), s.colour[1], s.colour[5], s.colour[7]};
  // Style 2 has no outer edge and takes style 1's two inner colours with the corners swapped.
  // DrawFrame relies on this when it sends no colours for it.
  m_frames[2] = {0, px(s.value[2]), 0, s.colour[7], s.colour[5]};
}

// Ownership passes to the server here; the caller must not touch the object afterwards.
void RendererModelWebImpl::Add(std::unique_ptr<WebInterface::DrawObject> object) {
  m_server.AddDrawingObject(std::move(object));
}

// Queues the colour for the browser without changing m_colour.
void RendererModelWebImpl::Colour(std::uint32_t argb) { Add(ColorObject::FromArgb(argb)); }

void RendererModelWebImpl::SetForegroundColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  // The base call comes first because it sets m_colour, which the next line sends.
  GfxWrap::SetForegroundColor(r, g, b, a);
  Colour(m_colour);
}

void RendererModelWebImpl::ModelSetForegroundColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  SetForegroundColor(r, g, b, a);
}

// A line width of 0 means no line at all, so nothing is queued.
void RendererModelWebImpl::LineRecord(Fixed x1, Fixed y1, Fixed x2, Fixed y2, int style) {
  if (m_lineWidth == 0) return;
  std::unique_ptr<LineObject> line(new LineObject);
  line->x1 = U16(Round(x1));
  line->y1 = U16(Round(y1));
  line->x2 = U16(Round(x2));
  line->y2 = U16(Round(y2));
  line->lineWidth = U16(Round(m_lineWidth));
  line->style = U16(style);
  Add(std::move(line));
}

// The size is the difference of the rounded edges, not the rounded difference, so shapes that
// share an edge meet on the same pixel. From 1.5 to 4.4 the edges are 2 and 4 and the width is 2;
// rounding 2.9 would give 3 and push the right edge to 5.
void RendererModelWebImpl::RectRecord(Fixed x1, Fixed y1, Fixed x2, Fixed y2, bool filled, Fixed rx, Fixed ry) {
  std::unique_ptr<RoundRectObject> r(new RoundRectObject);
  r->x = U16(Round(x1));
  r->y = U16(Round(y1));
  r->width = U16(Round(x2) - Round(x1));
  r->height = U16(Round(y2) - Round(y1));
  r->filled = filled ? 1 : 0;
  r->lineWidth = U16(Round(m_lineWidth));
  r->radiusX = U16(Round(rx));
  r->radiusY = U16(Round(ry));
  Add(std::move(r));
}

// Angles are whole degrees, 0 to 360 for a full ellipse. A negative one wraps in 16 bits: -90 goes
// out as 65446.
void RendererModelWebImpl::EllipseRecord(Fixed x1, Fixed y1, Fixed x2, Fixed y2, bool filled, int start, int end) {
  std::unique_ptr<ArcObject> a(new ArcObject);
  a->x = U16(Round(x1));
  a->y = U16(Round(y1));
  a->width = U16(Round(x2) - Round(x1));
  a->height = U16(Round(y2) - Round(y1));
  a->filled = filled ? 1 : 0;
  a->lineWidth = U16(Round(m_lineWidth));
  a->startAngle = U16(start);
  a->endAngle = U16(end);
  Add(std::move(a));
}

// Unlike the other records, the points keep their fractions: they go out as floats, x and y in
// turn, so 0x18000 becomes 1.5.
void RendererModelWebImpl::PolyRecord(const FxPoint* points, std::uint32_t count, int kind, std::uint32_t fill) {
  if (!points || count == 0) return;
  std::unique_ptr<PolylineObject> p(new PolylineObject);
  p->kind = kind;
  p->lineWidth = U16(Round(m_lineWidth));
  // For an outlined polygon this field carries the line colour that DrawPolygon passes; the fill
  // comes from the colour object queued before it. Other kinds send 0.
  p->fillColour = kind == PolylineObject::kOutlined ? fill : 0;
  // Points beyond 65535 are dropped from the end.
  count = std::min<std::uint32_t>(count, 0xFFFF);
  p->points.reserve(2 * std::size_t(count));
  for (std::uint32_t i = 0; i < count; ++i) {
    p->points.push_back(float(points[i].x) / 65536.0f);
    p->points.push_back(float(points[i].y) / 65536.0f);
  }
  Add(std::move(p));
}

void RendererModelWebImpl::DrawLine(Fixed x1, Fixed y1, Fixed x2, Fixed y2) { LineRecord(x1, y1, x2, y2, 0); }
void RendererModelWebImpl::DrawDottedLine(Fixed x1, Fixed y1, Fixed x2, Fixed y2) { LineRecord(x1, y1, x2, y2, 3); }
// The dash style goes to the browser as it is: 0 is what DrawLine sends, 3 what DrawDottedLine
// sends. The last two parameters are ignored.
void RendererModelWebImpl::DrawStyledLine(Fixed x1, Fixed y1, Fixed x2, Fixed y2, int dashStyle, int, int) {
  LineRecord(x1, y1, x2, y2, dashStyle);
}

void RendererModelWebImpl::DrawPolygon(const Rect&, const FxPoint* points, std::uint32_t count, Fixed lineWidth,
                                       std::uint32_t fill, std::uint32_t line) {
  // The polygon is filled with its fill colour and outlined in the line
  // colour (the record's own colour).
  Colour(fill);
  // Has to precede the record, which copies the current width. The new width stays in force after
  // the call.
  SetLineWidth(lineWidth);
  PolyRecord(points, count, PolylineObject::kOutlined, line);
}

void RendererModelWebImpl::DrawPolyline(const Rect&, const FxPoint* points, std::uint32_t count, std::uint8_t) {
  if (m_lineWidth != 0) PolyRecord(points, count, PolylineObject::kOpen, 0);
}

void RendererModelWebImpl::DrawLineStrip(const FxPoint* points, std::uint16_t count) {
  if (m_lineWidth != 0) PolyRecord(points, count, PolylineObject::kStrip, 0);
}

void RendererModelWebImpl::DrawRect(Fixed x1, Fixed y1, Fixed x2, Fixed y2) {
  if (m_lineWidth != 0) RectRecord(x1, y1, x2, y2, false, 0, 0);
}

// No check of the line width, as in DrawRect: a filled area needs no line.
void RendererModelWebImpl::FillRect(Fixed x1, Fixed y1, Fixed x2, Fixed y2) { RectRecord(x1, y1, x2, y2, true, 0, 0); }

void RendererModelWebImpl::DrawRoundRect(const Rect& r, Fixed rx, Fixed ry) {
  RectRecord(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), false, rx, ry);
}

void RendererModelWebImpl::DrawFilledRoundRect(const Rect& r, Fixed rx, Fixed ry, std::uint32_t line,
                                               std::uint32_t fill) {
  // The fill goes first so that the outline lies on top of it; each record takes the colour queued
  // just before it.
  Colour(fill);
  RectRecord(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), true, rx, ry);
  Colour(line);
  RectRecord(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), false, rx, ry);
}

void RendererModelWebImpl::DrawEllipse(Fixed x1, Fixed y1, Fixed x2, Fixed y2, bool filled) {
  EllipseRecord(x1, y1, x2, y2, filled, 0, 360);
}

void RendererModelWebImpl::DrawArc(Fixed x1, Fixed y1, Fixed x2, Fixed y2, bool filled, std::int32_t start,
                                   std::int32_t end) {
  // Width 0 hides an outline, but a filled arc is still drawn.
  if (!filled && m_lineWidth == 0) return;
  EllipseRecord(x1, y1, x2, y2, filled, start, end);
}

void RendererModelWebImpl::DrawFilledEllipse(const Rect& r, Fixed lineWidth, std::uint32_t fill, std::uint32_t line) {
  Colour(fill);
  EllipseRecord(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), true, 0, 360);
  // The width is set even when it is 0, and stays set; only then does the method leave without an
  // outline.
  SetLineWidth(lineWidth);
  if (lineWidth == 0) return;
  Colour(line);
  EllipseRecord(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), false, 0, 360);
}

// The text describes its own box; if it cannot, nothing is queued. Font and colour are sent first
// because the text box object has neither. Alignment is left to the browser, which gets the whole
// rectangle.
void RendererModelWebImpl::DrawObjectRotated(Rnd::TextDrawableAbs& text, std::int32_t angle) {
  Rnd::TextBoxDescription box;
  if (!text.DescribeBox(box)) return;
  SetFont(box.font);
  SetColor(box.colour);
  std::unique_ptr<TextBoxObject> t(new TextBoxObject);
  t->x = U16(Round(box.x1));
  t->y = U16(Round(box.y1));
  t->width = U16(Round(box.x2) - Round(box.x1));
  t->height = U16(Round(box.y2) - Round(box.y1));
  t->text = box.text;
  t->alignA = std::uint8_t(box.vertical);
  t->alignB = std::uint8_t(box.horizontal);
  t->quadrant = TextBoxObject::QuadrantOf(angle);
  t->multiLine = box.singleLine ? 0 : 1;
  Add(std::move(t));
  // A negative cursor stands for no cursor.
  if (box.cursor >= 0) Caret(box);
}

// The browser knows nothing of the keyboard's cursor: it gets a line of the
// text's height behind the characters before the cursor.
void RendererModelWebImpl::Caret(const Rnd::TextBoxDescription& box) {
  Fixed width = 0, height = 0;
  if (box.cursor > 0) {
    // The cursor counts characters, so the text is cut as UTF-32, where one element is one code
    // point; in UTF-8 an accented letter takes several bytes and could be split. The cursor must
    // not be greater than the text's length by more than nothing: substr throws beyond the end.
    const std::u32string text = eC_String(box.text).ToUTF32();
    GetTextSize(eC_String(text.substr(0, std::size_t(box.cursor))), width, height);
  } else {
    // With the cursor before the first character there is nothing to measure, so a sample with a
    // tall and a descending letter gives the height.
    GetTextSize(eC_String("Wg"), width, height);
    width = 0;
  }
  if (GetLineWidth() == 0) return;
  // Centres the cursor line in the box: with the box from 10 to 40 and a text height of 20, the
  // line runs from 15 to 35.
  const Fixed top = box.y1 + ((box.y2 - box.y1) - height) / 2;
  DrawStyledLine(box.x1 + width, top, box.x1 + width, top + height, 0, 0, 0);
}

// The caller receives a raw pointer and owns the object.
Rnd::RenderPrimitiveAbs* RendererModelWebImpl::CreatePrimitive() { return new WebPrimitive(*this); }

// Splits a primitive into the records the browser knows, using the moved points. The loops compare
// i + 1 or i + 2 with n because n - 1 on an empty list would wrap around in unsigned arithmetic.
void RendererModelWebImpl::DrawPrimitive(Rnd::RenderPrimitiveAbs& primitive) {
  int kind = 0;
  primitive.GetKind(kind);
  std::vector<FxPoint> p;
  primitive.GetPoints(p);
  const std::size_t n = p.size();
  switch (kind) {
    case Rnd::KindLines:
      // Points are taken in pairs and an odd last one is left out: five points give two lines.
      for (std::size_t i = 0; i + 1 < n; i += 2) DrawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
      break;
    case Rnd::KindLineLoop:
    case Rnd::KindLineStrip:
      if (n < 2) break;
      for (std::size_t i = 0; i + 1 < n; ++i) DrawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
      // Closes the loop with a line between the first and the last point.
      if (kind == Rnd::KindLineLoop) DrawLine(p[0].x, p[0].y, p[n - 1].x, p[n - 1].y);
      break;
    case Rnd::KindTriangles:
      if (m_lineWidth == 0) break;
      // Three separate points for each triangle; seven points give two and the last is left out.
      for (std::size_t i = 0; i + 2 < n; i += 3) PolyRecord(&p[i], 3, PolylineObject::kFilled, 0);
      break;
    case Rnd::KindTriangleStrip:
      // The browser draws no strips: each step of the strip is one
      // triangle of its own.
      if (m_lineWidth == 0) break;
      // Moves on by one point at a time, so five points give the three triangles 0-1-2, 1-2-3 and
      // 2-3-4.
      for (std::size_t i = 0; i + 2 < n; ++i) PolyRecord(&p[i], 3, PolylineObject::kFilled, 0);
      break;
    case Rnd::KindTriangleFan:
      // The whole fan goes out as one filled polygon, with its centre as the first corner.
      if (m_lineWidth != 0 && n >= 3) PolyRecord(p.data(), std::uint32_t(n), PolylineObject::kFilled, 0);
      break;
    case Rnd::KindEllipse: {
      if (n != 2) break;
      // The angles are not part of the general primitive interface; a primitive of another class
      // is drawn as a full ellipse.
      const WebPrimitive* web = dynamic_cast<const WebPrimitive*>(&primitive);
      const int start = web ? Round(web->StartAngle()) : 0, end = web ? Round(web->EndAngle()) : 360;
      DrawArc(p[0].x, p[0].y, p[1].x, p[1].y, primitive.IsFilled(), start, end);
      break;
    }
    default: break;
  }
}

void RendererModelWebImpl::DrawFrame(const Rect& r, int style) {
  // The styles go ahead of the first frame object and are sent once per model; later frames name
  // just their style number.
  if (!m_frameStylesSent) {
    m_frameStylesSent = true;
    std::unique_ptr<FrameStylesObject> s(new FrameStylesObject);
    s->outerWidth0 = std::uint8_t(Round(m_frames[0].outerWidth));
    s->innerWidth0 = std::uint8_t(Round(m_frames[0].innerWidth));
    // One number is enough for style 2: its outer width is 0 and its colours are style 1's,
    // swapped.
    s->innerWidth2 = std::uint8_t(Round(m_frames[2].innerWidth));
    for (int i = 0; i < 2; ++i) {
      std::uint32_t* c = i == 0 ? s->colours0 : s->colours1;
      c[0] = m_frames[i].outerColour;
      c[1] = m_frames[i].topLeftColour;
      c[2] = m_frames[i].bottomRightColour;
    }
    Add(std::move(s));
  }
  std::unique_ptr<FrameObject> f(new FrameObject);
  f->x = U16(Round(r.GetX1()));
  f->y = U16(Round(r.GetY1()));
  f->width = U16(Round(r.GetX2()) - Round(r.GetX1()));
  f->height = U16(Round(r.GetY2()) - Round(r.GetY1()));
  f->style = style;
  Add(std::move(f));
}

// The space a frame takes on one side. With value[0] = 1 and value[1] = 2, styles 0 and 1 give 3;
// an unknown style gives 0.
Fixed RendererModelWebImpl::GetFrameWidth(int style) const {
  if (style < 0 || style > 2) return 0;
  return m_frames[style].outerWidth + m_frames[style].innerWidth;
}

void RendererModelWebImpl::BlitImageExt(Rnd::ImageId id, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                                        std::int32_t sh, Fixed dx, Fixed dy, Fixed dw, Fixed dh, std::uint8_t alpha,
                                        Fixed angle, Fixed cx, Fixed cy) {
  // An image whose file is missing or cannot be read has no size here:
  // the browser could show nothing of it either. The operator learns of
  // it once per image.
  if (!m_kit->IsImgLoaded(ImageResource_t(id))) {
    // The insertion succeeds just the first time for an id, which limits the message to one per
    // image although the call comes back with every redraw.
    if (m_invalidImages.insert(std::int32_t(id)).second)
      SystemMessage::Error("Image with " + std::to_string(std::int32_t(id)) + " invalid",
                           SystemMessage::ActionContinue);
    return;
  }
  std::unique_ptr<ImageObject> i(new ImageObject);
  i->x = U16(Round(dx));
  i->y = U16(Round(dy));
  i->width = U16(Round(dx + dw) - Round(dx));
  i->height = U16(Round(dy + dh) - Round(dy));
  i->imageId = std::int32_t(id);
  i->alpha = alpha;
  i->angle = U16(Round(angle));
  // The centre arrives as a 16.16 fraction of the size and leaves in pixels, cut off: one half of
  // a width of 101 gives 50.
  i->centreX = std::uint16_t(float(cx) / 65536.0f * float(i->width));
  i->centreY = std::uint16_t(float(cy) / 65536.0f * float(i->height));
  i->sourceX = U16(sx);
  i->sourceY = U16(sy);
  i->sourceWidth = U16(sw);
  i->sourceHeight = U16(sh);
  Add(std::move(i));
}

// As the panel draws it: unstretched, the image at its own size from the
// rectangle's corner (the browser stretched every image to its rectangle).
void RendererModelWebImpl::BlitImage(Rnd::ImageId id, Fixed x, Fixed y, Fixed w, Fixed h, bool stretch,
                                     std::uint8_t alpha) {
  const std::int32_t iw = std::int32_t(GetImgWidth(id)), ih = std::int32_t(GetImgHeight(id));
  if (!stretch) w = Rnd::Fx::FromInt(iw), h = Rnd::Fx::FromInt(ih);
  BlitImageExt(id, 0, 0, iw, ih, x, y, w, h, alpha, 0, Rnd::Fx::Half, Rnd::Fx::Half);
}

// The kit must hear of it too, since PacedFrame asks the kit whether anything is invalid;
// otherwise the area alone would bring no frame.
void RendererModelWebImpl::InvalidateRect(const Rect& rect) {
  GfxWrap::InvalidateRect(rect);
  m_kit->InvalidateRect(rect);
}

void RendererModelWebImpl::Refresh() {
  if (CGUI* root = CGUI::Instance()) root->Redraw();
  m_invalidated.clear();
}

// There is no window to copy to, so the root's whole area is marked invalid and comes with a later
// frame.
void RendererModelWebImpl::BlitToWindow() {
  if (CGUI* root = CGUI::Instance()) m_kit->InvalidateRect(root->GetAbsRect());
}

// Returns what the drawing callback returned, or false if it did not run. Once a browser is
// connected, every way out services the link, so skipped frames do not stall it.
bool RendererModelWebImpl::PacedFrame(const std::function<bool()>& drawFrame) {
  if (!m_server.IsConnected()) return false;
  std::uint32_t now = m_now();
  // Nothing invalid and nothing drawn waiting: no frame is due, so the
  // pacing neither waits for the interval's end nor starts a new one.
  if (m_framed && !m_kit->IsInvalidated() && m_server.Pending().Empty()) {
    m_server.Service(0);
    return false;
  }
  if (m_framed) {
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms.
    const std::uint32_t since = now - m_lastFrameTime;
    // A clock set back (a huge "since") draws at once.
    if (since < 0x80000000u && since < m_server.GetFrameInterval()) {
      const std::uint32_t rest = m_server.GetFrameInterval() - since;
      // With an interval of 40 ms, a call after 25 ms has 15 left and returns to the caller; a
      // call after 35 ms sleeps the remaining 5 and draws.
      if (rest >= 10) {
        m_server.Service(0);
        return false;
      }
      m_sleep(rest);
    }
  }
  bool drawn = false;
  if (m_server.IsStreaming()) {
    const auto start = std::chrono::steady_clock::now();
    drawn = drawFrame();
    const std::size_t bytes = m_server.Flush();
    // What a frame costs the process: its drawing into objects, the
    // packet and its hand-over to the link.
    if (bytes) {
      KPN_LOG(kq::Logger::Log::Test, "RodAziz")
          << "KVB frame: " << bytes << " bytes in "
          << std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count()
          << " us\n";
    }
  } else {
    // Nothing is drawn while the browser does not look; its resumption
    // redraws everything, so what is invalid now need not wait.
    m_kit->ResetInvalidation();
    m_server.Flush();
  }
  m_server.Service(0);
  // The clock is read again, so the interval counts from the end of this frame and not from its
  // start.
  m_lastFrameTime = m_now();
  // Until this is set, neither the idle check nor the pacing applies, so the first frame is not
  // held back.
  m_framed = true;
  return drawn;
}

void FntWrapWebImpl::SetFont(FontResource_t id) {
  CFntWrapFreeType::SetFont(id);
  // Without a runner or a font table, the font id itself serves as the face, plain and in size 12.
  std::uint32_t face = FontResource_t(id), style = 0, size = 12;
  if (RunnerGUIImpl* runner = RunnerGUIImpl::Instance()) {
    if (FontTable* fonts = runner->GetFontTable()) {
      const FontStyle s = fonts->GetFontStyle(id);
      face = s.faceId;
      style = s.styleBytes;
      size = s.size;
    }
  }
  // The two flags sit in separate bytes of the style: bit 0 is the first and bit 8 the second, so
  // 0x0100 sets just the second.
  m_server.SetFont(std::int32_t(face), (style & 1) != 0, ((style >> 8) & 1) != 0, std::uint16_t(size & 0xFFFF));
}

void FntWrapWebImpl::Text(const eC_Value& x, const eC_Value& y, const eC_String& text, GUIColor_t color) {
  m_server.AddDrawingObject(ColorObject::FromArgb(color));
  std::unique_ptr<PlainTextObject> t(new PlainTextObject);
  // Cuts the fraction off where Round would round: 7.75 becomes 7 here.
  t->x = std::uint16_t((x >> 16) & 0xFFFF);
  t->y = std::uint16_t((y >> 16) & 0xFFFF);
  t->text = text.ToUTF8();
  m_server.AddDrawingObject(std::move(t));
}

namespace {

class WebModule : public Rnd::ModuleKVB {
 public:
  // The module gets a factory, and each call of it makes a new font wrapper. The factory holds the
  // server by reference, so the server must outlive the module.
  WebModule(boost::shared_ptr<Rnd::RendererModelAbs> model, KavenoWebServerKVB& server, bool resourcesFlag)
      : Rnd::ModuleKVB(
            std::move(model), [&server] { return std::unique_ptr<CFntWrap>(new FntWrapWebImpl(server)); },
            resourcesFlag) {}
};

}  // namespace

boost::shared_ptr<Rnd::RendererModule> MakeWebRendererModule(KavenoWebServerKVB& server, std::uint32_t width,
                                                             std::uint32_t height, const Rnd::FrameSettings& frames,
                                                             bool resourcesFlag) {
  const boost::shared_ptr<WebModel> model = boost::make_shared<WebModel>(server, width, height);
  // Done before the module gets the model, so the styles are in place when the first frame is
  // drawn.
  model->Wrapper().SetFrameStyles(frames);
  return boost::make_shared<WebModule>(model, server, resourcesFlag);
}

}  // namespace WebInterface
