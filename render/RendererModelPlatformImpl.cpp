#include "render/RendererModelPlatformImpl.h"

#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGfxWrapOGLES.h"

#include "render/CurrentColourArray.h"
#include "render/DrawBatch.h"
#include "render/FloatVertices.h"
#include "render/GLContextState.h"
#include "render/GLFunctions.h"
#include "render/GLLineWidth.h"
#include "render/GLStateRestore.h"
#include "render/JoinedStrip.h"
#include "render/PolylineMesh.h"
#include "render/RenderLog.h"
#include "render/RenderPrimitiveGL.h"
#include "render/SaveBitmap.h"

#include <chrono>
#include <malloc.h>
#include <cmath>
#include <memory>
#include <vector>

namespace Rnd {

namespace {

constexpr GLfixed Far = 100 * Fx::One;

uint8_t Red(uint32_t c) { return static_cast<uint8_t>(c >> 16); }
uint8_t Green(uint32_t c) { return static_cast<uint8_t>(c >> 8); }
uint8_t Blue(uint32_t c) { return static_cast<uint8_t>(c); }
uint8_t Alpha(uint32_t c) { return static_cast<uint8_t>(c >> 24); }

void Color4ub(uint32_t c) { gl().glColor4ub(Red(c), Green(c), Blue(c), Alpha(c)); }

uint32_t NowMs() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

Fixed Distance(FxPoint a, FxPoint b) { return Fx::SqrtSumOfSquares(b.x - a.x, b.y - a.y); }

// The point at the given distance from p towards e (remaining = |e - p|).
FxPoint Towards(FxPoint p, FxPoint e, Fixed distance, Fixed remaining) {
  const Fixed s = Fx::Div(distance, remaining);
  return {p.x + Fx::Mul(e.x - p.x, s), p.y + Fx::Mul(e.y - p.y, s)};
}

FxPoint ToFx(double x, double y) { return {Fx::FromFloat(x), Fx::FromFloat(y)}; }

// The software rasterizer allocates and frees a scratch block of some
// hundred kilobytes with nearly every draw call. With the C library's
// defaults the freed block goes back to the kernel each time, and the next
// draw faults fresh zeroed pages in again (about a fifth of a frame of
// rounded shapes). The heap keeps up to this much free memory instead.
void KeepDriverScratchMemory() {
  static const bool once = [] {
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    return true;
  }();
  (void)once;
}

// Saves the wrapper's clip and line width and puts both back when done.
class CapScope {
 public:
  CapScope(RendererModelPlatformImpl& w, const std::vector<FxPoint>& shape) : m_w(w) {
    m_w.GetCliprect(m_savedClip);
    m_savedWidth = m_w.GetLineWidth();
    const Rect box = [&] {
      Fixed minX = shape[0].x, minY = shape[0].y, maxX = shape[0].x, maxY = shape[0].y;
      for (const FxPoint& p : shape) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
      }
      return Rect(Fx::FromInt(Fx::Floor(minX)), Fx::FromInt(Fx::Floor(minY)), Fx::FromInt(Fx::Ceil(maxX)),
                  Fx::FromInt(Fx::Ceil(maxY)));
    }();
    m_w.SetCliprect(m_savedClip.IsValid() ? box.Intersect(m_savedClip) : box);
  }
  ~CapScope() {
    if (m_savedClip.IsValid())
      m_w.SetCliprect(m_savedClip);
    else
      m_w.ResetCliprect();
    m_w.SetLineWidth(m_savedWidth);
  }

 private:
  RendererModelPlatformImpl& m_w;
  Rect m_savedClip;
  Fixed m_savedWidth = 0;
};

// The dash styles of a styled line: dash and gap in line widths, or the
// dotted line's fixed 5 pixels each; 0 and unknown styles draw solid.
enum DashStyle : int {
  kDashSolid = 0,
  kDashEven = 1,        // dash and gap one width each
  kDashWideGaps = 2,    // gaps of three widths
  kDashLongDashes = 3,  // dashes of three widths
  kDashLongEven = 4,    // dash and gap three widths each
  kDashDotted = 5,
};

// The caps at the ends of a styled line; each moves the line's end into
// the cap. 0 and unknown caps leave the end as it is.
enum LineCap : int {
  kCapNone = 0,
  kCapArrow = 1,      // a filled triangle
  kCapLineArrow = 2,  // two barbs round a small filled triangle
  kCapBlock = 3,
  kCapDiamond = 4,
  kCapDot = 5,
};

}  // namespace

// The kit's wrapper of the process window. The kit's run step draws its
// frames through Refresh: they wait while the model's refresh is disabled
// and are counted as the model's redraws.
class WindowGraphics : public CGfxWrapOGLES {
 public:
  WindowGraphics(HWND window, RendererModelPlatformImpl& model) : CGfxWrapOGLES(window), m_model(model) {}

  bool Refresh(const std::function<void(const CGUIRect&)>& drawTree) override {
    if (m_model.IsRefreshDisabled()) return false;
    const bool drawn = CGfxWrapOGLES::Refresh(drawTree);
    if (drawn) m_model.WindowFrameDrawn();
    return drawn;
  }

 private:
  RendererModelPlatformImpl& m_model;
};

RendererModelPlatformImpl::RendererModelPlatformImpl(uint32_t screenWidth, uint32_t screenHeight) {
  KeepDriverScratchMemory();
  SetScreenSize(screenWidth, screenHeight);
  GLLineWidth::Set(m_lineWidth);
  SetupGL();
}

RendererModelPlatformImpl::RendererModelPlatformImpl(HWND window) : m_window(new WindowGraphics(window, *this)) {
  KeepDriverScratchMemory();
  if (!m_window->IsValid()) {
    m_window.reset();
    SetScreenSize(0, 0);
    return;
  }
  SetScreenSize(m_window->GetPhysicalScreenWidth(), m_window->GetPhysicalScreenHeight());
  SetupGL();
}

RendererModelPlatformImpl::~RendererModelPlatformImpl() = default;

CGfxWrapOGLES* RendererModelPlatformImpl::GetWindowGraphics() const { return m_window.get(); }

void RendererModelPlatformImpl::SetBackgroundColor(uint32_t colour) {
  if (m_window) m_window->SetClearColor(colour);
}

void RendererModelPlatformImpl::InvalidateRect(const Rect& rect) {
  GfxWrap::InvalidateRect(rect);
  if (m_window) m_window->InvalidateRect(rect);
}

void RendererModelPlatformImpl::SetupGL() {
  const GLFunctions& g = gl();
  g.glViewport(0, 0, static_cast<GLsizei>(m_screenWidth), static_cast<GLsizei>(m_screenHeight));
  g.glMatrixMode(GL_PROJECTION);
  g.glLoadIdentity();
  g.glOrthox(0, Fx::FromInt(static_cast<int32_t>(m_screenWidth)), 0, Fx::FromInt(static_cast<int32_t>(m_screenHeight)),
             -Far, Far);
  g.glMatrixMode(GL_MODELVIEW);
  g.glLoadIdentity();
  g.glDisable(GL_DEPTH_TEST);
  g.glDisable(GL_CULL_FACE);
  g.glDisable(GL_TEXTURE_2D);
  g.glDisable(GL_BLEND);
  ApplyScissor();
}

void RendererModelPlatformImpl::SetScreenSize(uint32_t width, uint32_t height) {
  GfxWrap::SetScreenSize(width, height);
  m_screenMatrix[15] = 0;  // read again with the new size
  GLContextState& state = GLContextState::Instance();
  state.screenWidth = width;
  state.screenHeight = height;
  state.SetFlipHeight(height);
}

bool RendererModelPlatformImpl::ScreenProjectionInPlace() const {
  if (m_screenMatrix[15] != 1 || m_screenMatrix[0] == 0) return false;
  GLfloat current[16] = {};
  gl().glGetFloatv(GL_PROJECTION_MATRIX, current);
  // Rows x, y and w (column-major) decide where a vertex lands; z only
  // has to stay inside the clip volume, which it does for both.
  for (int column = 0; column < 4; ++column)
    for (int row : {0, 1, 3})
      if (current[4 * column + row] != m_screenMatrix[4 * column + row]) return false;
  return true;
}

void RendererModelPlatformImpl::PushScreenProjection() {
  const GLFunctions& g = gl();
  if (ScreenProjectionInPlace()) {
    m_pushed.push_back(false);
    g.glMatrixMode(GL_MODELVIEW);
    return;
  }
  g.glMatrixMode(GL_PROJECTION);
  g.glPushMatrix();
  g.glLoadIdentity();
  g.glOrthox(0, Fx::FromInt(static_cast<int32_t>(m_screenWidth)), Fx::FromInt(static_cast<int32_t>(m_screenHeight)), 0,
             0, Far);
  if (m_screenMatrix[15] != 1) g.glGetFloatv(GL_PROJECTION_MATRIX, m_screenMatrix);
  g.glMatrixMode(GL_MODELVIEW);
  m_pushed.push_back(true);
}

void RendererModelPlatformImpl::PopProjection() {
  const bool pushed = m_pushed.empty() || m_pushed.back();
  if (!m_pushed.empty()) m_pushed.pop_back();
  const GLFunctions& g = gl();
  if (!pushed) {
    g.glMatrixMode(GL_MODELVIEW);
    return;
  }
  g.glMatrixMode(GL_PROJECTION);
  g.glPopMatrix();
  g.glMatrixMode(GL_MODELVIEW);
}

void RendererModelPlatformImpl::ApplyColor() { Color4ub(m_colour); }

void RendererModelPlatformImpl::DrawFixedArray(GLenum mode, const FxPoint* points, uint32_t count) {
  if (DrawBatch::Add(mode, points, nullptr, count)) return;
  const GLFunctions& g = gl();
  CurrentColourArray colours(static_cast<GLsizei>(count));
  // The vertex array stays on: the drawing operation's GLStateRestore
  // puts back what it found, and under the kit's frames, which keep it on
  // throughout, each switch off and on again would make the driver set up
  // its vertex fetch anew.
  g.glEnableClientState(GL_VERTEX_ARRAY);
  FixedPointsVertexPointer(points, count);
  g.glDrawArrays(mode, 0, static_cast<GLsizei>(count));
}

Fixed RendererModelPlatformImpl::SetLineWidth(Fixed width) {
  // Line draws apply it themselves, right before they draw.
  GLLineWidth::Set(width);
  return GfxWrap::SetLineWidth(width);
}

void RendererModelPlatformImpl::ApplyScissor() {
  const GLFunctions& g = gl();
  Rect clip = m_clip;
  // While the kit draws, its clip (the frame's area within the drawn
  // object's ancestors) holds for these draws too: a frame of a changed
  // area alone must leave every pixel outside it as the last frame left
  // it, or what lies over it there (keys over a keyboard's ground) is lost.
  const CGUI* gui = CGUI::Instance();
  const CGfxWrap* kit = CGfxWrap::Instance();
  if (kit && gui && gui->IsDrawing()) {
    clip = clip.IsValid() ? clip.Intersect(kit->GetCliprect()) : kit->GetCliprect();
    if (!clip.IsComprehensive()) {
      g.glEnable(GL_SCISSOR_TEST);
      g.glScissor(0, 0, 0, 0);
      return;
    }
  }
  if (!clip.IsValid()) {
    g.glDisable(GL_SCISSOR_TEST);
    return;
  }
  const int32_t x1 = Fx::Floor(clip.GetX1()), x2 = Fx::Ceil(clip.GetX2());
  const int32_t y1 = Fx::Floor(clip.GetY1()), y2 = Fx::Ceil(clip.GetY2());
  g.glEnable(GL_SCISSOR_TEST);
  g.glScissor(x1, static_cast<GLint>(m_screenHeight) - y2, x2 - x1, y2 - y1);
}

void RendererModelPlatformImpl::SetCliprect(const Rect& rect) {
  GfxWrap::SetCliprect(rect);
  if (!m_clip.IsValid() && rect.IsValid()) {
    // An empty intersection clips everything away.
    gl().glEnable(GL_SCISSOR_TEST);
    gl().glScissor(0, 0, 0, 0);
    return;
  }
  ApplyScissor();
}

void RendererModelPlatformImpl::ResetCliprect() {
  GfxWrap::ResetCliprect();
  ApplyScissor();
}

// ---------------------------------------------------------------- lines

void RendererModelPlatformImpl::DrawLine(Fixed x1, Fixed y1, Fixed x2, Fixed y2) {
  GLStateRestore keep;
  ThinOrSmoothLine(x1, y1, x2, y2);
}

void RendererModelPlatformImpl::ThinOrSmoothLine(Fixed x1, Fixed y1, Fixed x2, Fixed y2) {
  const Fixed w = m_lineWidth;
  if (w == 0) return;
  if (!m_smoothLines && w <= Fx::One) {
    Fixed ex = x2, ey = y2;
    if (y1 == y2) ex += Fx::One;  // a horizontal line gets its last pixel
    if (x1 == x2) ey += 0x1999;
    const FxPoint pts[2] = {{x1 + Fx::Half, y1 + Fx::Half}, {ex + Fx::Half, ey + Fx::Half}};
    if (m_dashes.gathering) {
      m_dashes.segments.insert(m_dashes.segments.end(), pts, pts + 2);
      return;
    }
    PushScreenProjection();
    ApplyColor();
    GLLineWidth::Apply(w);
    DrawFixedArray(GL_LINES, pts, 2);
    PopProjection();
    return;
  }
  if (m_dashes.gathering) {
    SmoothLine(Fx::ToFloat(x1), Fx::ToFloat(y1), Fx::ToFloat(x2), Fx::ToFloat(y2), Fx::ToFloat(w), m_colour);
    return;
  }
  // The body and the two end pieces of a thick line are gathered like
  // the dashes of a dashed line and drawn as one strip.
  m_dashes.gathering = true;
  SmoothLine(Fx::ToFloat(x1), Fx::ToFloat(y1), Fx::ToFloat(x2), Fx::ToFloat(y2), Fx::ToFloat(w), m_colour);
  FlushDashes();
}

void RendererModelPlatformImpl::SmoothStrip(const GLfloat* vertices, const GLubyte* colours, int count) {
  if (count <= 0) return;
  if (m_dashes.gathering) {
    AppendStripPiece(m_dashes.strip, m_dashes.colours, 2, vertices, static_cast<std::size_t>(count), colours, 4);
    return;
  }
  if (DrawBatch::Add(GL_TRIANGLE_STRIP, vertices, colours, static_cast<std::size_t>(count))) return;
  const GLFunctions& g = gl();
  g.glEnableClientState(GL_VERTEX_ARRAY);
  g.glEnableClientState(GL_COLOR_ARRAY);
  g.glVertexPointer(2, GL_FLOAT, 0, vertices);
  g.glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
  g.glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
  g.glDisableClientState(GL_COLOR_ARRAY);
}

void RendererModelPlatformImpl::FlushDashes() {
  DashBatch& d = m_dashes;
  d.gathering = false;
  if (!d.segments.empty()) {
    PushScreenProjection();
    ApplyColor();
    GLLineWidth::Apply(m_lineWidth);
    DrawFixedArray(GL_LINES, d.segments.data(), static_cast<uint32_t>(d.segments.size()));
    PopProjection();
  }
  if (!d.strip.empty()) {
    BlendingSection blending;
    PushScreenProjection();
    SmoothStrip(d.strip.data(), d.colours.data(), static_cast<int>(d.strip.size() / 2));
    ApplyColor();
    PopProjection();
  }
  d.segments.clear();
  d.strip.clear();
  d.colours.clear();
}

void RendererModelPlatformImpl::SmoothLine(float x1, float y1, float x2, float y2, float w, uint32_t colour) {
  const float f = w - std::floor(w);
  float t = 0, r = 0;
  int a = Alpha(colour);
  if (w < 1) {
    t = 0.05f;
    r = 0.48f + 0.32f * f;
    a = static_cast<int>(a * f);
  } else if (w < 2) {
    t = 0.05f + 0.33f * f;
    r = 0.768f + 0.312f * f;
  } else if (w < 3) {
    t = 0.38f + 0.58f * f;
    r = 1.08f;
  } else if (w < 4) {
    t = 0.96f + 0.48f * f;
    r = 1.08f;
  } else if (w < 5) {
    t = 1.44f + 0.46f * f;
    r = 1.08f;
  } else if (w < 6) {
    t = 1.9f + 0.6f * f;
    r = 1.08f;
  } else {
    t = 2.5f + 0.5f * (w - 6);
    r = 1.08f;
  }

  float tx = 0, ty = 0, rx = 0, ry = 0, ex = 0, ey = 0;
  const float dx = x2 - x1, dy = y2 - y1;
  float p1x = x1, p1y = y1, p2x = x2, p2y = y2;
  if (std::fabs(dx) < 0.01f) {
    tx = t, rx = r;
    if (w > 0 && w <= 1) tx = 0.5f, rx = 0;
  } else if (std::fabs(dy) < 0.01f) {
    ty = t, ry = r;
    if (w > 0 && w <= 1) ty = 0.5f, ry = 0;
  } else if (w < 3) {
    const float m = dy / dx;
    if (m > -0.4142f && m <= 0.4142f) {
      tx = 0.1f * t, ty = t, rx = 0.6f * r, ry = r;
    } else if (m > 0.4142f && m <= 2.4142f) {
      tx = -0.7071f * t, ty = 0.7071f * t, rx = -0.7071f * r, ry = 0.7071f * r;
    } else if (m > 2.4142f || m <= -2.4142f) {
      tx = t, ty = 0.1f * t, rx = r, ry = 0.6f * r;
    } else {
      tx = 0.7071f * t, ty = 0.7071f * t, rx = 0.7071f * r, ry = 0.7071f * r;
    }
  } else {
    const float len = std::sqrt(dx * dx + dy * dy);
    const float nx = (y1 - y2) / len, ny = (x2 - x1) / len;
    const float ux = dx / len, uy = dy / len;
    tx = t * nx, ty = t * ny, rx = r * nx, ry = r * ny;
    ex = -ux, ey = -uy;
    p1x = x1 - 0.5f * ux, p1y = y1 - 0.5f * uy;
    p2x = x2 + 0.5f * ux, p2y = y2 + 0.5f * uy;
  }

  const GLubyte R = Red(colour), G = Green(colour), B = Blue(colour), A = static_cast<GLubyte>(a);
  GLfloat verts[8][2];
  GLubyte cols[8][4];
  auto set = [&](int i, float x, float y, GLubyte alpha) {
    verts[i][0] = x, verts[i][1] = y;
    cols[i][0] = R, cols[i][1] = G, cols[i][2] = B, cols[i][3] = alpha;
  };
  auto draw = [&](int n) { SmoothStrip(&verts[0][0], &cols[0][0], n); };
  set(0, p1x - tx - rx - ex, p1y - ty - ry - ey, 0);
  set(1, p2x - tx - rx + ex, p2y - ty - ry + ey, 0);
  set(2, p1x - tx - ex, p1y - ty - ey, A);
  set(3, p2x - tx + ex, p2y - ty + ey, A);
  set(4, p1x + tx - ex, p1y + ty - ey, A);
  set(5, p2x + tx + ex, p2y + ty + ey, A);
  set(6, p1x + tx + rx - ex, p1y + ty + ry - ey, 0);
  set(7, p2x + tx + rx + ex, p2y + ty + ry + ey, 0);
  draw(8);
  if (w >= 3) {
    set(0, p1x - tx - rx - ex, p1y - ty - ry - ey, 0);
    set(1, p1x - tx - rx, p1y - ty - ry, 0);
    set(2, p1x - tx - ex, p1y - ty - ey, A);
    set(3, p1x + tx + rx, p1y + ty + ry, 0);
    set(4, p1x + tx - ex, p1y + ty - ey, A);
    set(5, p1x + tx + rx - ex, p1y + ty + ry - ey, 0);
    draw(6);
    set(0, p2x - tx - rx + ex, p2y - ty - ry + ey, 0);
    set(1, p2x - tx - rx, p2y - ty - ry, 0);
    set(2, p2x - tx + ex, p2y - ty + ey, A);
    set(3, p2x + tx + rx, p2y + ty + ry, 0);
    set(4, p2x + tx + ex, p2y + ty + ey, A);
    set(5, p2x + tx + rx + ex, p2y + ty + ry + ey, 0);
    draw(6);
  }
  // The colour array leaves the current colour undefined afterwards.
  if (!m_dashes.gathering) ApplyColor();
}

void RendererModelPlatformImpl::DrawDottedLine(Fixed x1, Fixed y1, Fixed x2, Fixed y2) {
  DrawDashedLine(x1, y1, x2, y2, kDashDotted);
}

void RendererModelPlatformImpl::DrawDashedLine(Fixed x1, Fixed y1, Fixed x2, Fixed y2, int dashStyle) {
  GLStateRestore keep;
  const int32_t wi = Fx::Truncate(m_lineWidth);
  Fixed dash = 0, gap = 0;
  switch (dashStyle) {
    case kDashEven: dash = Fx::FromInt(wi), gap = Fx::FromInt(wi); break;
    case kDashWideGaps: dash = Fx::FromInt(wi), gap = Fx::FromInt(3 * wi); break;
    case kDashLongDashes: dash = Fx::FromInt(3 * wi), gap = Fx::FromInt(wi); break;
    case kDashLongEven: dash = Fx::FromInt(3 * wi), gap = Fx::FromInt(3 * wi); break;
    case kDashDotted: dash = Fx::FromInt(5), gap = Fx::FromInt(5); break;
    default: break;
  }
  // kDashSolid, unknown styles and widths under one pixel (whose dashes
  // would have no length) are drawn solid.
  if (dash <= 0 || gap <= 0) {
    ThinOrSmoothLine(x1, y1, x2, y2);
    return;
  }
  const FxPoint e{x2, y2};
  m_dashes.gathering = true;
  const double len = std::hypot(Fx::ToDouble(x2 - x1), Fx::ToDouble(y2 - y1));
  const Fixed total = Fx::FromFloat(len);
  const int64_t n = total / (static_cast<int64_t>(dash) + gap);
  FxPoint p{x1, y1};
  int64_t count = 0;
  do {
    const Fixed r = Distance(p, e);
    if (r < Fx::One) break;
    if (dash >= r) {
      ThinOrSmoothLine(p.x, p.y, e.x, e.y);
      break;
    }
    const FxPoint q = Towards(p, e, dash, r);
    ThinOrSmoothLine(p.x, p.y, q.x, q.y);
    const Fixed r2 = Distance(q, e);
    if (r2 < Fx::One) break;
    p = Towards(q, e, std::min(gap, r2), r2);
    ++count;
  } while (count <= n);
  FlushDashes();
}

void RendererModelPlatformImpl::ApplyCap(int cap, FxPoint& end, FxPoint other) {
  if (cap <= kCapNone || cap > kCapDot) return;
  const double w = Fx::ToDouble(m_lineWidth);
  const double ex = Fx::ToDouble(end.x), ey = Fx::ToDouble(end.y);
  double dx = Fx::ToDouble(other.x) - ex, dy = Fx::ToDouble(other.y) - ey;
  const double len = std::hypot(dx, dy);
  if (len <= 0) return;
  dx /= len, dy /= len;
  const double px = -dy, py = dx;  // across the line
  const bool unit = m_lineWidth == Fx::One;
  const double length = unit ? 10.0 : 5.0 * w;
  const double halfBase = unit ? 4.5 : 2.5 * w;
  auto at = [&](double along, double across) {
    return ToFx(ex + along * dx + across * px, ey + along * dy + across * py);
  };
  auto fill = [&](const std::vector<FxPoint>& shape) {
    CapScope scope(*this, shape);
    const Rect none;
    DrawConvexPolygon(none, shape.data(), static_cast<uint32_t>(shape.size()), Fx::One, m_colour, m_colour);
  };

  switch (cap) {
    case kCapArrow: {
      fill({at(0, 0), at(length, halfBase), at(length, -halfBase)});
      end = at(length, 0);
      break;
    }
    case kCapLineArrow: {
      const FxPoint tip = at(w, 0);
      const FxPoint barb1 = at(5 * w, 2.5 * w), barb2 = at(5 * w, -2.5 * w);
      ThinOrSmoothLine(tip.x, tip.y, barb1.x, barb1.y);
      ThinOrSmoothLine(tip.x, tip.y, barb2.x, barb2.y);
      const double half = w >= 8 ? 1.25 * w - 2 : w;
      fill({at(0, 0), at(2 * w, half), at(2 * w, -half)});
      end = at(2 * w, 0);
      break;
    }
    case kCapBlock: {
      fill({at(0, halfBase), at(length, halfBase), at(length, -halfBase), at(0, -halfBase)});
      end = at(1, 0);
      break;
    }
    case kCapDiamond: {
      const double diagonal = length * std::sqrt(2.0);
      fill({at(0, 0), at(diagonal / 2, diagonal / 2), at(diagonal, 0), at(diagonal / 2, -diagonal / 2)});
      end = at(diagonal / 2, 0);
      break;
    }
    case kCapDot: {
      const double radius = length / 2;
      const FxPoint c = at(radius, 0);
      const std::vector<FxPoint> box{ToFx(Fx::ToDouble(c.x) - radius, Fx::ToDouble(c.y) - radius),
                                     ToFx(Fx::ToDouble(c.x) + radius, Fx::ToDouble(c.y) + radius)};
      const bool smooth = m_smoothLines;
      m_smoothLines = false;
      {
        CapScope scope(*this, box);
        GfxWrap::SetLineWidth(Fx::One);
        DrawArc(box[0].x, box[0].y, box[1].x, box[1].y, true, 0, 360);
      }
      m_smoothLines = smooth;
      end = c;
      break;
    }
    default: break;
  }
}

void RendererModelPlatformImpl::DrawStyledLine(Fixed x1, Fixed y1, Fixed x2, Fixed y2, int dashStyle, int startCap,
                                               int endCap) {
  GLStateRestore keep;
  FxPoint a{x1, y1}, b{x2, y2};
  ApplyCap(startCap, a, b);
  ApplyCap(endCap, b, a);
  DrawDashedLine(a.x, a.y, b.x, b.y, dashStyle);
}

// ---------------------------------------------------------------- rectangles

void RendererModelPlatformImpl::DrawRect(Fixed x1, Fixed y1, Fixed x2, Fixed y2) {
  GLStateRestore keep;
  const Fixed w = m_lineWidth;
  if (w == 0) return;
  const FxPoint pts[10] = {{x1, y1}, {x1, y2},         {x1 + w, y2 - w}, {x2, y2},         {x2 - w, y2 - w},
                           {x2, y1}, {x2 - w, y1 + w}, {x1, y1},         {x1 + w, y1 + w}, {x1 + w, y2 - w}};
  PushScreenProjection();
  ApplyColor();
  DrawFixedArray(GL_TRIANGLE_STRIP, pts, 10);
  PopProjection();
}

void RendererModelPlatformImpl::FillRect(Fixed x1, Fixed y1, Fixed x2, Fixed y2) {
  GLStateRestore keep;
  const Fixed h = Fx::FromInt(static_cast<int32_t>(m_screenHeight));
  const Fixed margin = 0x6667;  // 0.4 px beyond the top and bottom edge
  if (ScreenProjectionInPlace()) {
    // The frame's projection already maps like the screen: the same
    // corners, given top-down, land on the same pixels without loading
    // and dropping a projection of their own (a changed projection costs
    // the next draw more than the draw itself).
    const FxPoint down[4] = {{x1 + Fx::Half, y1 - margin},
                             {x1 + Fx::Half, y2 + margin},
                             {x2 + Fx::Half, y2 + margin},
                             {x2 + Fx::Half, y1 - margin}};
    PushScreenProjection();
    ApplyColor();
    DrawFixedArray(GL_TRIANGLE_FAN, down, 4);
    PopProjection();
    return;
  }
  const FxPoint pts[4] = {{x1 + Fx::Half, h - y1 + margin},
                          {x1 + Fx::Half, h - y2 - margin},
                          {x2 + Fx::Half, h - y2 - margin},
                          {x2 + Fx::Half, h - y1 + margin}};
  // The vertices are bottom-up (y' = H - y), whatever projection the
  // frame was started with.
  const GLFunctions& g = gl();
  g.glMatrixMode(GL_PROJECTION);
  g.glPushMatrix();
  g.glLoadIdentity();
  g.glOrthox(0, Fx::FromInt(static_cast<int32_t>(m_screenWidth)), 0, h, -Far, Far);
  g.glMatrixMode(GL_MODELVIEW);
  ApplyColor();
  DrawFixedArray(GL_TRIANGLE_FAN, pts, 4);
  PopProjection();
}

// ---------------------------------------------------------------- polygons

void RendererModelPlatformImpl::DrawConvexPolygon(const Rect&, const FxPoint* points, uint32_t count, Fixed lineWidth,
                                                  uint32_t fill, uint32_t line) {
  if (count == 0) return;
  GLStateRestore keep;
  const GLFunctions& g = gl();
  const bool thinOutline = lineWidth > 0 && lineWidth < 3 * Fx::One;
  const bool thickOutline = (lineWidth >= 3 * Fx::One || fill == 0) && line != 0;
  // Blending an opaque colour gives that colour, so opaque shapes are
  // drawn in whatever blending is on: each switch of it makes llvmpipe
  // store its whole fragment state anew (tens of kilobytes per switch).
  const bool blend =
      Alpha(fill) != 255 || (thinOutline && Alpha(line) != 255) || (thickOutline && ScaledAlpha(Alpha(line)) != 255);
  std::unique_ptr<BlendingSection> blending;
  if (blend) blending = std::make_unique<BlendingSection>();
  Color4ub(fill);
  PushScreenProjection();
  DrawFixedArray(GL_TRIANGLE_FAN, points, count);
  if (thinOutline) {
    Color4ub(line);
    g.glLineWidth(Fx::ToFloat(lineWidth));
    DrawFixedArray(GL_LINE_LOOP, points, count);
  }
  PopProjection();
  if (thickOutline) {
    SetLineWidth(lineWidth);
    SetColor(line);
    DrawPolyline(Rect(), points, count, 0);
  }
}

void RendererModelPlatformImpl::DrawPolygon(const Rect& bounds, const FxPoint* points, uint32_t count, Fixed lineWidth,
                                            uint32_t fill, uint32_t line) {
  if (count == 0) return;
  // The fill is drawn into a framebuffer of its own, bound past the
  // renderer's function table.
  DrawBatch::Unbatched unbatched;
  GLStateRestore keep;
  const GLFramebufferTable& fb = GLContextState::Instance().framebuffers;
  const GLFunctions& g = gl();
  const int32_t bw = Fx::Ceil(bounds.GetX2()) - Fx::Floor(bounds.GetX1());
  const int32_t bh = Fx::Ceil(bounds.GetY2()) - Fx::Floor(bounds.GetY1());
  if (fill != 0 && (!fb.available || bw <= 0 || bh <= 0)) {
    // Without framebuffer objects the fill falls back to a fan, which is
    // exact for convex shapes.
    DrawConvexPolygon(bounds, points, count, lineWidth, fill, line);
    return;
  }
  if (fill != 0) {
    GLint previous = 0;
    g.glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    const bool scissor = g.glIsEnabled(GL_SCISSOR_TEST) != 0;
    g.glDisable(GL_SCISSOR_TEST);
    const GLsizei tw = static_cast<GLsizei>(Fx::NextPowerOfTwo(static_cast<uint32_t>(bw)));
    const GLsizei th = static_cast<GLsizei>(Fx::NextPowerOfTwo(static_cast<uint32_t>(bh)));
    GLuint texture = 0, framebuffer = 0;
    g.glGenTextures(1, &texture);
    g.glBindTexture(GL_TEXTURE_2D, texture);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    g.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    fb.glGenFramebuffersOES(1, &framebuffer);
    fb.glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    fb.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);

    const Fixed ox = Fx::FromInt(Fx::Floor(bounds.GetX1())), oy = Fx::FromInt(Fx::Floor(bounds.GetY1()));
    g.glViewport(0, 0, tw, th);
    g.glMatrixMode(GL_PROJECTION);
    g.glPushMatrix();
    g.glLoadIdentity();
    g.glOrthox(0, Fx::FromInt(tw), 0, Fx::FromInt(th), 0, Far);
    g.glMatrixMode(GL_MODELVIEW);
    g.glPushMatrix();
    g.glTranslatex(-ox, -oy, 0);

    g.glClearColor(0, 0, 0, 0);
    g.glClearStencil(0);
    g.glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Every triangle of the fan inverts the alpha it covers, leaving
    // the even-odd coverage of the polygon in the alpha channel.
    g.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    g.glColor4ub(0, 0, 0, 255);
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_ZERO);
    DrawFixedArray(GL_TRIANGLE_FAN, points, count);
    g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const FxPoint box[4] = {
        {ox, oy}, {ox + Fx::FromInt(bw), oy}, {ox + Fx::FromInt(bw), oy + Fx::FromInt(bh)}, {ox, oy + Fx::FromInt(bh)}};
    Color4ub(fill);
    g.glBlendFunc(GL_DST_ALPHA, GL_ZERO);
    DrawFixedArray(GL_TRIANGLE_FAN, box, 4);
    g.glDisable(GL_BLEND);
    if (lineWidth > 0 && lineWidth < 3 * Fx::One) {
      Color4ub(line);
      g.glLineWidth(Fx::ToFloat(lineWidth));
      DrawFixedArray(GL_LINE_LOOP, points, count);
    }
    g.glPopMatrix();
    g.glMatrixMode(GL_PROJECTION);
    g.glPopMatrix();
    g.glMatrixMode(GL_MODELVIEW);
    g.glViewport(0, 0, static_cast<GLsizei>(m_screenWidth), static_cast<GLsizei>(m_screenHeight));
    if (scissor) g.glEnable(GL_SCISSOR_TEST);
    fb.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    fb.glDeleteFramebuffersOES(1, &framebuffer);

    const GLfixed u = Fx::Div(Fx::FromInt(bw), Fx::FromInt(tw));
    const GLfixed v = Fx::Div(Fx::FromInt(bh), Fx::FromInt(th));
    const GLfixed texCoords[8] = {0, v, u, v, u, 0, 0, 0};
    const FxPoint quad[4] = {
        {ox, oy + Fx::FromInt(bh)}, {ox + Fx::FromInt(bw), oy + Fx::FromInt(bh)}, {ox + Fx::FromInt(bw), oy}, {ox, oy}};
    PushScreenProjection();
    g.glEnable(GL_TEXTURE_2D);
    g.glBindTexture(GL_TEXTURE_2D, texture);
    g.glColor4f(1, 1, 1, 1);
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g.glTexCoordPointer(2, GL_FIXED, 0, texCoords);
    DrawFixedArray(GL_TRIANGLE_FAN, quad, 4);
    g.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    g.glDisable(GL_BLEND);
    g.glDisable(GL_TEXTURE_2D);
    g.glBindTexture(GL_TEXTURE_2D, 0);
    PopProjection();
    g.glDeleteTextures(1, &texture);
  }
  if ((lineWidth >= 3 * Fx::One || fill == 0) && line != 0) {
    SetLineWidth(lineWidth);
    SetColor(line);
    DrawPolyline(Rect(), points, count, 0);
  }
}

void RendererModelPlatformImpl::DrawPolyline(const Rect&, const FxPoint* points, uint32_t count, uint8_t) {
  GLStateRestore keep;
  if (m_lineWidth == 0 || count == 0) return;
  PolylineMesh& mesh = m_polylineMesh;
  mesh.Build(points, count, m_lineWidth);
  PushScreenProjection();
  ApplyColor();
  mesh.Draw();
  PopProjection();
}

void RendererModelPlatformImpl::DrawLineStrip(const FxPoint* points, uint16_t count) {
  if (m_lineWidth == 0 || count == 0) return;
  RenderPrimitiveGL primitive;
  primitive.SetClientArray(true);
  primitive.SetPoints(points, count, KindLines);
  primitive.SetLineWidth(m_lineWidth);
  primitive.SetSmooth(m_smoothLines);
  DrawPrimitive(primitive);
}

// ---------------------------------------------------------------- primitives

RenderPrimitiveAbs* RendererModelPlatformImpl::CreatePrimitive() { return new RenderPrimitiveGL(); }

void RendererModelPlatformImpl::DrawPrimitive(RenderPrimitiveAbs& primitive) {
  GLStateRestore keep;
  PushScreenProjection();
  ApplyColor();
  primitive.Draw();
  PopProjection();
}

size_t RendererModelPlatformImpl::ShapeKeyHash::operator()(const ShapeKey& key) const {
  size_t h = 0;
  for (Fixed v : key) h = h * 1000003u ^ static_cast<uint32_t>(v);
  return h;
}

template <class Build>
RenderPrimitiveGL* RendererModelPlatformImpl::KeptShape(const ShapeKey& key, const Build& build) {
  auto found = m_shapes.find(key);
  if (found != m_shapes.end()) return found->second.get();
  return NewShape(key, build);
}

RenderPrimitiveGL* RendererModelPlatformImpl::NewShape(const ShapeKey& key,
                                                       const std::function<bool(RenderPrimitiveGL&)>& build) {
  auto shape = std::make_unique<RenderPrimitiveGL>();
  shape->SetClientArray(true);
  if (!build(*shape)) shape.reset();
  if (shape && shape->PointCount() > MaxKeptPoints) {
    // Large shapes are not kept: their triangles outweigh building them.
    m_transientShape = std::move(shape);
    return m_transientShape.get();
  }
  if (m_shapes.size() >= MaxShapes) m_shapes.clear();
  return m_shapes.emplace(key, std::move(shape)).first->second.get();
}

namespace {
enum ShapeKind : Fixed { ArcShape = 1, RoundRectFill, RoundRectOutline };
}  // namespace

void RendererModelPlatformImpl::DrawRoundRect(const Rect& rect, Fixed rx, Fixed ry) {
  const Fixed w = m_lineWidth;
  RenderPrimitiveGL* outline =
      KeptShape({RoundRectOutline, rect.GetX1(), rect.GetY1(), rect.GetX2(), rect.GetY2(), w, rx, ry, 0},
                [&](RenderPrimitiveGL& p) {
                  if (!p.BuildRoundRect(rect, w, rx, ry)) return false;
                  // The line loop leaves out the centre and the first arc
                  // point, which the list repeats at its end.
                  const FxPoint* pts = nullptr;
                  if (!p.GetPointBuffer(pts)) return false;
                  const std::vector<FxPoint> loop(pts + 2, pts + p.GetPointCount());
                  if (!p.SetPoints(loop.data(), static_cast<uint32_t>(loop.size()), KindLineLoop)) return false;
                  p.SetLineWidth(w);
                  return true;
                });
  if (outline) DrawPrimitive(*outline);
}

void RendererModelPlatformImpl::DrawFilledRoundRect(const Rect& rect, Fixed rx, Fixed ry, uint32_t line,
                                                    uint32_t fill) {
  const Fixed w = m_lineWidth;
  RenderPrimitiveGL* area = KeptShape(
      {RoundRectFill, rect.GetX1(), rect.GetY1(), rect.GetX2(), rect.GetY2(), w, rx, ry, 0}, [&](RenderPrimitiveGL& p) {
        if (!p.BuildRoundRect(rect, w, rx, ry)) return false;
        p.SetKind(KindTriangleFan);
        return true;
      });
  if (!area) return;
  SetColor(fill);
  DrawPrimitive(*area);
  if (w > 0) {
    SetColor(line);
    DrawRoundRect(rect, rx, ry);
  }
}

void RendererModelPlatformImpl::DrawArc(Fixed x1, Fixed y1, Fixed x2, Fixed y2, bool filled, int32_t startAngle,
                                        int32_t endAngle) {
  if (!filled && m_lineWidth == 0) return;
  const Fixed w = m_lineWidth;
  RenderPrimitiveGL* arc =
      KeptShape({ArcShape, x1, y1, x2, y2, filled ? 1 : 0, w, startAngle, endAngle}, [&](RenderPrimitiveGL& p) {
        return p.BuildArc(Rect(x1, y1, x2, y2), RenderPrimitiveGL::AutomaticSegments, filled, w,
                          Fx::FromInt(startAngle), Fx::FromInt(endAngle), 0);
      });
  if (!arc) return;
  arc->SetSmooth(m_smoothLines);
  arc->SetPixelGrid(filled && OnePixelPerUnit());
  DrawPrimitive(*arc);
}

bool RendererModelPlatformImpl::OnePixelPerUnit() const {
  // The screen projection is put in place for each primitive; what else
  // maps its units to pixels is the model-view matrix and the viewport.
  const GLFunctions& g = gl();
  GLfloat modelView[16] = {};
  g.glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  for (int i = 0; i < 16; ++i)
    if (modelView[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
  GLint viewport[4] = {-1, -1, -1, -1};
  g.glGetIntegerv(GL_VIEWPORT, viewport);
  return viewport[0] == 0 && viewport[1] == 0 && viewport[2] == static_cast<GLint>(m_screenWidth) &&
         viewport[3] == static_cast<GLint>(m_screenHeight);
}

void RendererModelPlatformImpl::DrawEllipse(Fixed x1, Fixed y1, Fixed x2, Fixed y2, bool filled) {
  DrawArc(x1, y1, x2, y2, filled, 0, 360);
}

void RendererModelPlatformImpl::DrawFilledEllipse(const Rect& rect, Fixed lineWidth, uint32_t fill, uint32_t line) {
  SetLineWidth(lineWidth);
  SetColor(fill);
  DrawArc(rect.GetX1(), rect.GetY1(), rect.GetX2(), rect.GetY2(), true, 0, 360);
  SetColor(line);
  DrawArc(rect.GetX1(), rect.GetY1(), rect.GetX2(), rect.GetY2(), false, 0, 360);
}

// ---------------------------------------------------------------- frames

FrameDescriptor& RendererModelPlatformImpl::Frame(int style) {
  if (style == FrameStyle2) return m_frames[2];
  if (style == FrameStyle0) return m_frames[0];
  return m_frames[1];
}

Fixed RendererModelPlatformImpl::GetFrameWidth(int style) const {
  if (style < 0 || style > 2) return 0;
  const FrameDescriptor& f = m_frames[style];
  return f.outerWidth + f.innerWidth;
}

void RendererModelPlatformImpl::DrawFrame(const Rect& rect, int style) {
  GLStateRestore keep;
  const FrameDescriptor f = Frame(style);
  const Fixed x1 = rect.GetX1(), y1 = rect.GetY1(), x2 = rect.GetX2(), y2 = rect.GetY2();
  const Fixed o = f.outerWidth, i = f.innerWidth;
  const Fixed a = x1 + o, b = y1 + o, c = x2 - o, d = y2 - o;
  // The ring and the two inner bevels, each a strip in its own colour,
  // are joined into one strip with a colour per vertex (as the dashes of
  // a line are joined): one draw instead of three, the same triangles.
  std::vector<FxPoint>& points = m_frameStrip.points;
  std::vector<GLubyte>& colours = m_frameStrip.colours;
  points.clear();
  colours.clear();
  auto piece = [&](const FxPoint* p, int n, uint32_t colour) {
    SetColor(colour);
    const GLubyte rgba[4] = {Red(m_colour), Green(m_colour), Blue(m_colour), Alpha(m_colour)};
    AppendStripPiece(points, colours, 1, p, static_cast<std::size_t>(n), rgba, 0);
  };
  if (o > 0) {
    const FxPoint ring[10] = {{x1, y2}, {a, d}, {x2, y2}, {c, d}, {x2, y1}, {c, b}, {x1, y1}, {a, b}, {x1, y2}, {a, d}};
    piece(ring, 10, f.outerColour);
  }
  if (i > 0) {
    const FxPoint inner[12] = {{a, d}, {a + i, d - i}, {c, d}, {c - i, d - i}, {c, b}, {c - i, b + i},
                               {c, b}, {c - i, b + i}, {a, b}, {a + i, b + i}, {a, d}, {a + i, d - i}};
    piece(inner, 6, f.bottomRightColour);
    piece(inner + 6, 6, f.topLeftColour);
  }
  if (points.empty()) return;
  const GLFunctions& g = gl();
  PushScreenProjection();
  if (DrawBatch::Add(GL_TRIANGLE_STRIP, points.data(), colours.data(), points.size())) {
    ApplyColor();
    PopProjection();
    return;
  }
  g.glEnableClientState(GL_COLOR_ARRAY);
  g.glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours.data());
  g.glEnableClientState(GL_VERTEX_ARRAY);
  FixedPointsVertexPointer(points.data(), points.size());
  g.glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(points.size()));
  g.glDisableClientState(GL_COLOR_ARRAY);
  // The current colour is the last piece's, as when each piece was drawn
  // in it.
  ApplyColor();
  PopProjection();
}

// ---------------------------------------------------------------- text

void RendererModelPlatformImpl::DrawObjectRotated(TextDrawableAbs& text, int32_t angle) {
  const int16_t turn = static_cast<int16_t>(angle);
  Rect owner;
  Fixed layoutW = 0, layoutH = 0;
  const bool hasOwner = text.GetOwnerBox(owner, layoutW, layoutH);
  const GLFunctions& g = gl();
  const Fixed cx = owner.GetX1() + (owner.GetX2() - owner.GetX1()) / 2;
  const Fixed cy = owner.GetY1() + (owner.GetY2() - owner.GetY1()) / 2;
  if (hasOwner) {
    // Clockwise on the screen about the owner's centre, in the y-down
    // coordinates of the screen projection.
    g.glMatrixMode(GL_MODELVIEW);
    g.glPushMatrix();
    g.glTranslatex(cx, cy, 0);
    g.glRotatex(Fx::FromInt(turn), 0, 0, Fx::One);
    g.glTranslatex(-cx, -cy, 0);
  }
  if (!hasOwner || turn % 180 == 0) {
    text.Draw();
  } else {
    const Rect turned(cx - layoutH / 2, cy - layoutW / 2, cx - layoutH / 2 + layoutH, cy - layoutW / 2 + layoutW);
    text.LayOutInBox(turned);
    text.SetPlacementReference(true);
    text.Draw();
    text.SetPlacementReference(false);
    text.RestoreOwner();
  }
  if (hasOwner) {
    g.glMatrixMode(GL_MODELVIEW);
    g.glPopMatrix();
  }
}

// ---------------------------------------------------------------- refresh

void RendererModelPlatformImpl::Refresh() {
  if (m_refreshDisabled) return;
  if (m_invalidated.size() > 50) {
    m_invalidated.clear();
    const Rect screen = PixelRect(0, 0, static_cast<int>(m_screenWidth), static_cast<int>(m_screenHeight));
    m_invalidated.push_back(screen);
    if (m_window) m_window->InvalidateRect(screen);
  }
  if (m_window) {
    // The kit draws its root over the invalidated area and shows the
    // frame; the frame comes back through WindowFrameDrawn.
    if (CGUI* root = CGUI::Instance())
      root->Redraw();
    else
      m_window->Refresh([](const CGUIRect&) {});
    m_invalidated.clear();
    return;
  }
  GfxWrap::Refresh();
  CountRedraw();
}

void RendererModelPlatformImpl::WindowFrameDrawn() {
  m_invalidated.clear();
  CountRedraw();
  // One line per frame of the window, for those who check that the
  // screen rests when nothing changes.
  if (RenderLog::Enabled(LogDebug, "Frames"))
    RenderLog::Write(LogDebug, "Frames",
                     "frame " + std::to_string(m_window->GetFrameCount()) + ", invalidated while drawing " +
                         std::to_string(m_window->GetInvalidationsWhileDrawing()) + "\n");
}

void RendererModelPlatformImpl::CountRedraw() {
  if (!RenderLog::Enabled(LogTest, "Redraws")) return;
  ++m_redrawCount;
  const uint32_t now = NowMs();
  if (now - m_lastRedrawReport > 1000) {
    RenderLog::Write(LogTest, "Redraws", std::to_string(m_redrawCount) + "\n");
    m_redrawCount = 0;
    m_lastRedrawReport = now;
  }
}

void RendererModelPlatformImpl::BlitToWindow() {
  if (m_present) {
    m_present();
    return;
  }
  CGUI* root = CGUI::Instance();
  if (!m_window || !root) return;
  // The window's buffers do not keep a frame once shown: the root's area
  // is drawn again and shown.
  m_window->InvalidateRect(root->GetAbsRect());
  root->Redraw();
}

bool RendererModelPlatformImpl::SaveScreenAsBmp(const std::string& fileName) {
  const GLContextState& state = GLContextState::Instance();
  const uint32_t w = state.screenWidth, h = state.screenHeight;
  if (w == 0 || h == 0) return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  gl().glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  for (size_t p = 0; p < pixels.size(); p += 4) std::swap(pixels[p], pixels[p + 2]);
  return KPN::Utility::SaveBitmap(static_cast<int32_t>(w), static_cast<int32_t>(h), 24, pixels.data(), fileName, false);
}

}  // namespace Rnd
