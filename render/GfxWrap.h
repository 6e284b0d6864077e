// Drawing state and base operations of a graphics wrapper: line width,
// colour, global opacity, font, clip, screen rectangle and the list of
// invalidated rectangles. The renderer models' wrappers derive from it.
#pragma once

#include "render/FontWrapperAbs.h"
#include "render/KitTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Rnd {

// Image blitting and sizes come from the kit's image handling.
class ImageSourceAbs {
 public:
  virtual ~ImageSourceAbs() = default;
  virtual uint32_t GetWidth(ImageId id) = 0;
  virtual uint32_t GetHeight(ImageId id) = 0;
  virtual void Blit(ImageId id, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, Fixed dstX, Fixed dstY,
                    Fixed dstW, Fixed dstH, uint8_t alpha, Fixed angle, Fixed centreX, Fixed centreY) = 0;
};

class GfxWrap {
 public:
  GfxWrap() = default;
  virtual ~GfxWrap() = default;
  GfxWrap(const GfxWrap&) = delete;
  GfxWrap& operator=(const GfxWrap&) = delete;

  // Colour setter of the kit: stores the colour as given.
  virtual void SetForegroundColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  // Packed colour with its alpha scaled by the global opacity.
  void SetColor(uint32_t packed);
  uint32_t GetColor() const { return m_colour; }
  void SetGlobalOpacity(Fixed opacity) { m_opacity = opacity; }
  Fixed GetGlobalOpacity() const { return m_opacity; }
  uint8_t ScaledAlpha(uint8_t alpha) const;

  // Stores the width and returns the previous one.
  virtual Fixed SetLineWidth(Fixed width);
  Fixed GetLineWidth() const { return m_lineWidth; }

  virtual void SetCliprect(const Rect& rect);
  virtual void ResetCliprect();
  void GetCliprect(Rect& rect) const { rect = m_clip; }

  // Adds the rectangle, merging it with the ones it overlaps.
  void InvalidateRect(const Rect& rect);
  const std::vector<Rect>& Invalidated() const { return m_invalidated; }
  // Redraws every invalidated rectangle through the redraw hook, then
  // empties the list.
  virtual void Refresh();
  virtual bool PrepareRefresh(int phase);

  virtual uint32_t GetScreenWidth() const { return m_screenWidth; }
  virtual uint32_t GetScreenHeight() const { return m_screenHeight; }
  virtual void SetScreenSize(uint32_t width, uint32_t height);

  // A font wrapper of the wrapper's own; without one the kit's is used.
  void SetFontWrapper(FontWrapperAbs* font) { m_font = font; }
  FontWrapperAbs* GetFontWrapper() const;
  void SetFont(FontId font);
  void GetTextSize(const Text& text, Fixed& width, Fixed& height);
  void DrawText(Fixed x, Fixed y, const Text& text);
  int32_t GetFontMetric();

  // An image source of the wrapper's own; without one the kit's is used.
  void SetImageSource(ImageSourceAbs* images) { m_images = images; }
  ImageSourceAbs* GetImageSource() const;
  virtual void BlitImageExt(ImageId id, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, Fixed dstX, Fixed dstY,
                            Fixed dstW, Fixed dstH, uint8_t alpha, Fixed angle, Fixed centreX, Fixed centreY);
  virtual void BlitImage(ImageId id, Fixed x, Fixed y, Fixed w, Fixed h, bool stretch, uint8_t alpha);
  uint32_t GetImgWidth(ImageId id) const;
  uint32_t GetImgHeight(ImageId id) const;

  // The kit's redraw of one invalidated area (the GUI root draws there).
  void SetRedrawHook(std::function<void(const Rect&)> hook) { m_redraw = std::move(hook); }

 protected:
  Fixed m_lineWidth = Fx::One;
  uint32_t m_colour = 0xFF000000;
  Fixed m_opacity = Fx::One;
  FontWrapperAbs* m_font = nullptr;
  ImageSourceAbs* m_images = nullptr;
  Rect m_clip;
  Rect m_screenRect;
  uint32_t m_screenWidth = 0;
  uint32_t m_screenHeight = 0;
  std::vector<Rect> m_invalidated;
  std::function<void(const Rect&)> m_redraw;
};

}  // namespace Rnd
