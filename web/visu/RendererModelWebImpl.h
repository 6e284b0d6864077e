// The graphics wrapper of a web visualisation process: it paints nothing
// and turns every drawing call into a drawing object of the web server,
// which sends one frame's objects to the browser. It keeps only what the
// browser cannot know: screen size, the frame styles, the current colour
// and the time of the last frame. FntWrapWebImpl is its font wrapper: font
// choice and plain texts become objects as well.
#pragma once

#include "platform/guikit/CFntWrapFreeType.h"
#include "platform/guikit/CGfxWrap.h"
#include "platform/wince/WinTypes.h"
#include "render/GfxWrap.h"
#include "render/RenderPrimitiveAbs.h"
#include "render/RendererModelBase.h"
#include "render/RendererModules.h"
#include "render/TextDrawableAbs.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace WebInterface {

class KavenoWebServerKVB;
class DrawObject;

struct WebFrameStyle {
  Rnd::Fixed outerWidth = 0, innerWidth = 0;
  std::uint32_t outerColour = 0, topLeftColour = 0, bottomRightColour = 0;
};

class RendererModelWebImpl : public Rnd::GfxWrap {
 public:
  // The kit's wrapper of the process: the kit's frames come through its
  // Refresh, paced by the web server's frame interval.
  class KitGraphics;

  RendererModelWebImpl(KavenoWebServerKVB& server, std::uint32_t width, std::uint32_t height);
  ~RendererModelWebImpl() override;

  // Frame styles from the process's control colours.
  void SetFrameStyles(const Rnd::FrameSettings& settings);

  // Renderer model operations.
  void DrawLine(Rnd::Fixed x1, Rnd::Fixed y1, Rnd::Fixed x2, Rnd::Fixed y2);
  void DrawDottedLine(Rnd::Fixed x1, Rnd::Fixed y1, Rnd::Fixed x2, Rnd::Fixed y2);
  void DrawStyledLine(Rnd::Fixed x1, Rnd::Fixed y1, Rnd::Fixed x2, Rnd::Fixed y2, int dashStyle, int, int);
  void DrawPolygon(const Rnd::Rect&, const Rnd::FxPoint* points, std::uint32_t count, Rnd::Fixed lineWidth,
                   std::uint32_t fill, std::uint32_t line);
  void DrawConvexPolygon(const Rnd::Rect& bounds, const Rnd::FxPoint* points, std::uint32_t count, Rnd::Fixed lineWidth,
                         std::uint32_t fill, std::uint32_t line) {
    DrawPolygon(bounds, points, count, lineWidth, fill, line);
  }
  void DrawPolyline(const Rnd::Rect&, const Rnd::FxPoint* points, std::uint32_t count, std::uint8_t closed);
  void DrawLineStrip(const Rnd::FxPoint* points, std::uint16_t count);
  void DrawRect(Rnd::Fixed x1, Rnd::Fixed y1, Rnd::Fixed x2, Rnd::Fixed y2);
  void FillRect(Rnd::Fixed x1, Rnd::Fixed y1, Rnd::Fixed x2, Rnd::Fixed y2);
  void DrawRoundRect(const Rnd::Rect& rect, Rnd::Fixed rx, Rnd::Fixed ry);
  void DrawFilledRoundRect(const Rnd::Rect& rect, Rnd::Fixed rx, Rnd::Fixed ry, std::uint32_t line, std::uint32_t fill);
  void DrawEllipse(Rnd::Fixed x1, Rnd::Fixed y1, Rnd::Fixed x2, Rnd::Fixed y2, bool filled);
  void DrawArc(Rnd::Fixed x1, Rnd::Fixed y1, Rnd::Fixed x2, Rnd::Fixed y2, bool filled, std::int32_t start,
               std::int32_t end);
  void DrawFilledEllipse(const Rnd::Rect& rect, Rnd::Fixed lineWidth, std::uint32_t fill, std::uint32_t line);
  void DrawObjectRotated(Rnd::TextDrawableAbs& text, std::int32_t angle);
  void DrawObject(Rnd::TextDrawableAbs& text) { DrawObjectRotated(text, 0); }
  Rnd::RenderPrimitiveAbs* CreatePrimitive();
  void DrawPrimitive(Rnd::RenderPrimitiveAbs& primitive);
  void DrawFrame(const Rnd::Rect& rect, int style);
  void BlitToWindow();
  void Refresh() override;
  void InvalidateRect(const Rnd::Rect& rect);
  void DisableRefresh() {}
  void EnableRefresh() {}
  void SetSmoothLines(bool) {}
  bool GetSmoothLines() const { return false; }
  void ModelSetForegroundColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  void SetForegroundColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) override;
  void* GetDeviceContext() { return nullptr; }
  intptr_t PassThrough(intptr_t value) { return value; }
  Rnd::Fixed ModelLineWidth() const { return m_lineWidth; }
  Rnd::Fixed GetFrameWidth(int style) const;
  void BlitImageExt(Rnd::ImageId id, std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh, Rnd::Fixed dx,
                    Rnd::Fixed dy, Rnd::Fixed dw, Rnd::Fixed dh, std::uint8_t alpha, Rnd::Fixed angle, Rnd::Fixed cx,
                    Rnd::Fixed cy) override;
  void BlitImage(Rnd::ImageId id, Rnd::Fixed x, Rnd::Fixed y, Rnd::Fixed w, Rnd::Fixed h, bool stretch,
                 std::uint8_t alpha) override;

  // One frame: nothing without a ready browser; skipped when 10 ms or more
  // of the frame interval remain, waits out 1 to 9 ms; then the kit draws
  // what is invalid, the objects go out and the link is serviced.
  bool PacedFrame(const std::function<bool()>& drawFrame);
  // The clock of the pacing, replaceable in tests.
  void SetClock(const std::function<std::uint32_t()>& now, const std::function<void(std::uint32_t)>& sleep);
  KitGraphics* GetKitGraphics() const { return m_kit.get(); }

 private:
  void Add(std::unique_ptr<WebInterface::DrawObject> object);
  void Caret(const Rnd::TextBoxDescription& box);
  void Colour(std::uint32_t argb);
  void LineRecord(Rnd::Fixed x1, Rnd::Fixed y1, Rnd::Fixed x2, Rnd::Fixed y2, int style);
  void RectRecord(Rnd::Fixed x1, Rnd::Fixed y1, Rnd::Fixed x2, Rnd::Fixed y2, bool filled, Rnd::Fixed rx,
                  Rnd::Fixed ry);
  void EllipseRecord(Rnd::Fixed x1, Rnd::Fixed y1, Rnd::Fixed x2, Rnd::Fixed y2, bool filled, int start, int end);
  void PolyRecord(const Rnd::FxPoint* points, std::uint32_t count, int kind, std::uint32_t fill);

  KavenoWebServerKVB& m_server;
  std::unique_ptr<KitGraphics> m_kit;
  WebFrameStyle m_frames[3];
  bool m_frameStylesSent = false;
  std::uint32_t m_lastFrameTime = 0;
  bool m_framed = false;
  std::function<std::uint32_t()> m_now;
  std::function<void(std::uint32_t)> m_sleep;
  // The images already reported as missing or broken.
  std::set<std::int32_t> m_invalidImages;
};

class FntWrapWebImpl : public CFntWrapFreeType {
 public:
  explicit FntWrapWebImpl(KavenoWebServerKVB& server) : m_server(server) {}
  // Selects the font and tells the web server the font table's face,
  // style and size of it.
  void SetFont(FontResource_t id) override;
  // A plain text object at the integer part of the position.
  void Text(const eC_Value& x, const eC_Value& y, const eC_String& text, GUIColor_t color) override;

 private:
  KavenoWebServerKVB& m_server;
};

typedef Rnd::RendererModelBase<RendererModelWebImpl> WebModel;

// The renderer module of a web visualisation process over the process's
// web server, for a screen of the window's size.
boost::shared_ptr<Rnd::RendererModule> MakeWebRendererModule(KavenoWebServerKVB& server, std::uint32_t width,
                                                             std::uint32_t height, const Rnd::FrameSettings& frames,
                                                             bool resourcesFlag);

}  // namespace WebInterface
