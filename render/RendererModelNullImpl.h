// Graphics wrapper of the process without a display: keeps the drawing
// state but draws nothing and reports a screen of size 0.
#pragma once

#include "render/GfxWrap.h"
#include "render/RenderPrimitiveAbs.h"
#include "render/TextDrawableAbs.h"

namespace Rnd {

// Supplies the methods RendererModelBase forwards to, with empty bodies for drawing and fixed
// zero, false or null answers for queries. Whatever is not redefined here, such as the colour,
// font, text size and image size calls, is handled by GfxWrap.
class RendererModelNullImpl : public GfxWrap {
 public:
  RendererModelNullImpl() = default;

  void DrawLine(Fixed, Fixed, Fixed, Fixed) {}
  void DrawDottedLine(Fixed, Fixed, Fixed, Fixed) {}
  void DrawStyledLine(Fixed, Fixed, Fixed, Fixed, int, int, int) {}
  void DrawPolygon(const Rect&, const FxPoint*, uint32_t, Fixed, uint32_t, uint32_t) {}
  void DrawConvexPolygon(const Rect&, const FxPoint*, uint32_t, Fixed, uint32_t, uint32_t) {}
  void DrawPolyline(const Rect&, const FxPoint*, uint32_t, uint8_t) {}
  void DrawLineStrip(const FxPoint*, uint16_t) {}
  void DrawRect(Fixed, Fixed, Fixed, Fixed) {}
  void FillRect(Fixed, Fixed, Fixed, Fixed) {}
  void DrawRoundRect(const Rect&, Fixed, Fixed) {}
  void DrawFilledRoundRect(const Rect&, Fixed, Fixed, uint32_t, uint32_t) {}
  void DrawEllipse(Fixed, Fixed, Fixed, Fixed, bool) {}
  void DrawArc(Fixed, Fixed, Fixed, Fixed, bool, int32_t, int32_t) {}
  void DrawFilledEllipse(const Rect&, Fixed, uint32_t, uint32_t) {}
  void DrawObjectRotated(TextDrawableAbs&, int32_t) {}
  // The text's own Draw is not called, so nothing it would do while drawing happens either.
  void DrawObject(TextDrawableAbs&) {}
  // Nothing in a process without a display asks for primitives.
  RenderPrimitiveAbs* CreatePrimitive();
  void DrawPrimitive(RenderPrimitiveAbs&) {}
  void DrawFrame(const Rect&, int) {}
  void BlitToWindow() {}
  // Replaces GfxWrap's refresh entirely, which leaves DisableRefresh and EnableRefresh nothing to
  // hold back.
  void Refresh() override {}
  void DisableRefresh() {}
  void EnableRefresh() {}
  void SetSmoothLines(bool) {}
  // Stays false after SetSmoothLines(true), which discards its argument.
  bool GetSmoothLines() const { return false; }
  void ModelSetForegroundColor(uint8_t, uint8_t, uint8_t, uint8_t) {}
  // The rectangle is dropped before it can reach GfxWrap, so GetCliprect does not reflect it.
  void SetCliprect(const Rect&) override {}
  void* GetDeviceContext() { return nullptr; }
  intptr_t PassThrough(intptr_t) { return 0; }
  // Independent of the width given to SetLineWidth, which GfxWrap handles.
  Fixed ModelLineWidth() const { return 0; }
  // Code that divides by the screen size must allow for 0 here.
  uint32_t GetScreenWidth() const override { return 0; }
  uint32_t GetScreenHeight() const override { return 0; }
  Fixed GetFrameWidth(int) const { return 0; }
  // An override, so image draws made through a GfxWrap reference end here too.
  void BlitImage(ImageId, Fixed, Fixed, Fixed, Fixed, bool, uint8_t) override {}
  void BlitImageExt(ImageId, int32_t, int32_t, int32_t, int32_t, Fixed, Fixed, Fixed, Fixed, uint8_t, Fixed, Fixed,
                    Fixed) override {}
};

}  // namespace Rnd
