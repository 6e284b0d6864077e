// Graphics wrapper of the panel: draws lines, shapes, polygons, arcs and
// frames with OpenGL ES 1.x through the renderer's function table.
#pragma once

#include "platform/wince/WinTypes.h"
#include "render/GfxWrap.h"
#include "render/PolylineMesh.h"
#include "render/RenderPrimitiveAbs.h"
#include "render/TextDrawableAbs.h"

#include <GLES/gl.h>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CGfxWrapOGLES;

namespace Rnd {

class WindowGraphics;
class RenderPrimitiveGL;

struct FrameDescriptor {
  Fixed outerWidth = 0;
  Fixed innerWidth = 0;
  uint32_t outerColour = 0;
  uint32_t topLeftColour = 0;
  uint32_t bottomRightColour = 0;
};

class RendererModelPlatformImpl : public GfxWrap {
 public:
  // Frame descriptors by style.
  enum { FrameStyle0 = 0, FrameStyle1 = 1, FrameStyle2 = 2 };

  // Draws on the surface whose EGL context is current, of that size.
  RendererModelPlatformImpl(uint32_t screenWidth, uint32_t screenHeight);
  // Draws on the process window: the kit's OpenGL ES wrapper is built on
  // it (the window's EGL display, surface and context, made current) and
  // becomes the kit's wrapper, so that the kit's frames are this model's.
  // Without a context the screen is 0 x 0 and nothing reaches the window.
  explicit RendererModelPlatformImpl(HWND window);
  ~RendererModelPlatformImpl() override;

  // The kit's wrapper of the process window; null when the model draws on
  // a current surface or no context could be made on the window.
  CGfxWrapOGLES* GetWindowGraphics() const;
  // The colour every frame of the window starts with.
  void SetBackgroundColor(uint32_t colour);

  // Viewport, bottom-up projection and identity model-view for a frame.
  void SetupGL();
  void SetScreenSize(uint32_t width, uint32_t height) override;

  // Renderer model operations.
  void DrawLine(Fixed x1, Fixed y1, Fixed x2, Fixed y2);
  void DrawDottedLine(Fixed x1, Fixed y1, Fixed x2, Fixed y2);
  void DrawStyledLine(Fixed x1, Fixed y1, Fixed x2, Fixed y2, int dashStyle, int startCap, int endCap);
  void DrawDashedLine(Fixed x1, Fixed y1, Fixed x2, Fixed y2, int dashStyle);
  void DrawPolygon(const Rect& bounds, const FxPoint* points, uint32_t count, Fixed lineWidth, uint32_t fill,
                   uint32_t line);
  void DrawConvexPolygon(const Rect& bounds, const FxPoint* points, uint32_t count, Fixed lineWidth, uint32_t fill,
                         uint32_t line);
  void DrawPolyline(const Rect& bounds, const FxPoint* points, uint32_t count, uint8_t closed);
  void DrawLineStrip(const FxPoint* points, uint16_t count);
  void DrawRect(Fixed x1, Fixed y1, Fixed x2, Fixed y2);
  void FillRect(Fixed x1, Fixed y1, Fixed x2, Fixed y2);
  void DrawRoundRect(const Rect& rect, Fixed rx, Fixed ry);
  void DrawFilledRoundRect(const Rect& rect, Fixed rx, Fixed ry, uint32_t line, uint32_t fill);
  void DrawEllipse(Fixed x1, Fixed y1, Fixed x2, Fixed y2, bool filled);
  void DrawArc(Fixed x1, Fixed y1, Fixed x2, Fixed y2, bool filled, int32_t startAngle, int32_t endAngle);
  void DrawFilledEllipse(const Rect& rect, Fixed lineWidth, uint32_t fill, uint32_t line);
  void DrawObjectRotated(TextDrawableAbs& text, int32_t angle);
  void DrawObject(TextDrawableAbs& text) { text.Draw(); }
  RenderPrimitiveAbs* CreatePrimitive();
  void DrawPrimitive(RenderPrimitiveAbs& primitive);
  void DrawFrame(const Rect& rect, int style);
  // Shows the root object's area on the window.
  void BlitToWindow();
  // Redraws what was invalidated; on the window through the kit's frame.
  void Refresh() override;
  // Also tells the kit's frame loop of the window.
  void InvalidateRect(const Rect& rect);
  void DisableRefresh() { m_refreshDisabled = true; }
  void EnableRefresh() { m_refreshDisabled = false; }
  bool IsRefreshDisabled() const { return m_refreshDisabled; }
  void SetSmoothLines(bool flag) { m_smoothLines = flag; }
  bool GetSmoothLines() const { return m_smoothLines; }
  void ModelSetForegroundColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { SetForegroundColor(r, g, b, a); }
  Fixed SetLineWidth(Fixed width) override;
  void SetCliprect(const Rect& rect) override;
  void ResetCliprect() override;
  void* GetDeviceContext() { return nullptr; }
  intptr_t PassThrough(intptr_t value) { return value; }
  Fixed ModelLineWidth() const { return m_lineWidth; }
  Fixed GetFrameWidth(int style) const;

  FrameDescriptor& Frame(int style);
  // Saves the current frame buffer as a 24-bit BMP file.
  bool SaveScreenAsBmp(const std::string& fileName);
  // The kit's copy of the drawn frame to the window (buffer swap).
  void SetPresentHook(std::function<void()> hook) { m_present = std::move(hook); }

  // Pushes the whole-screen projection (y downwards) / pops it again. A
  // projection that already maps x and y like it (the kit's frame sets
  // one up) is used as it is, so that primitives do not push and pop the
  // projection one by one.
  void PushScreenProjection();
  void PopProjection();
  // glColor4ub with the current colour.
  void ApplyColor();

 private:
  friend class WindowGraphics;
  // A frame of the window was drawn by the kit.
  void WindowFrameDrawn();
  void CountRedraw();
  void ThinOrSmoothLine(Fixed x1, Fixed y1, Fixed x2, Fixed y2);
  void SmoothLine(float x1, float y1, float x2, float y2, float w, uint32_t colour);
  // Draws one triangle strip of float vertices (x, y) with byte colours, or,
  // while the dashes of a line are gathered, adds it to their strip.
  void SmoothStrip(const GLfloat* vertices, const GLubyte* colours, int count);
  // Draws the gathered dashes of one line with one draw call.
  void FlushDashes();
  void ApplyCap(int cap, FxPoint& end, FxPoint other);
  void DrawFixedArray(GLenum mode, const FxPoint* points, uint32_t count);
  void ApplyScissor();

  bool ScreenProjectionInPlace() const;
  // Whether, under the screen projection, one unit is one pixel with the
  // pixel centres at half units.
  bool OnePixelPerUnit() const;

  bool m_smoothLines = false;
  // The dashes of one dashed line, gathered while it is cut up: thin
  // dashes as segment pairs, smooth ones as one strip whose pieces are
  // joined by zero-area triangles. One draw then does what a draw per
  // dash did, with the same triangles and so the same pixels.
  struct DashBatch {
    bool gathering = false;
    std::vector<FxPoint> segments;
    std::vector<GLfloat> strip;    // x, y per vertex
    std::vector<GLubyte> colours;  // r, g, b, a per vertex
  } m_dashes;
  // The vertices and colours of a frame's joined strip, kept for the next.
  struct FrameStrip {
    std::vector<FxPoint> points;
    std::vector<GLubyte> colours;
  } m_frameStrip;
  // The last polyline's mesh, kept for its arrays.
  PolylineMesh m_polylineMesh;
  // Arcs and rounded rectangles as built and stroked for their first draw:
  // a screen draws the same shapes on every redraw. By what they are built
  // from; emptied when full.
  using ShapeKey = std::array<Fixed, 9>;
  struct ShapeKeyHash {
    size_t operator()(const ShapeKey& key) const;
  };
  std::unordered_map<ShapeKey, std::unique_ptr<RenderPrimitiveGL>, ShapeKeyHash> m_shapes;
  static constexpr size_t MaxShapes = 256;
  static constexpr uint32_t MaxKeptPoints = 256;
  std::unique_ptr<RenderPrimitiveGL> m_transientShape;
  // The kept shape of the key, built by build the first time (nullptr when
  // nothing could be built).
  // (A template: the builder is only made into a function when the shape
  // is new, not at every draw of a kept one.)
  template <class Build>
  RenderPrimitiveGL* KeptShape(const ShapeKey& key, const Build& build);
  RenderPrimitiveGL* NewShape(const ShapeKey& key, const std::function<bool(RenderPrimitiveGL&)>& build);
  // The projection matrix the screen projection loads, read back from
  // OpenGL the first time (valid: m_screenMatrix[15] == 1).
  GLfloat m_screenMatrix[16] = {};
  // Per open PushScreenProjection: whether it pushed.
  std::vector<bool> m_pushed;
  FrameDescriptor m_frames[3];
  bool m_refreshDisabled = false;
  uint32_t m_redrawCount = 0;
  uint32_t m_lastRedrawReport = 0;
  std::function<void()> m_present;
  std::unique_ptr<CGfxWrapOGLES> m_window;
};

}  // namespace Rnd
