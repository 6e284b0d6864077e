/*
 * Holds the drawing state that derived wrappers build on and passes text and image work to a font
 * wrapper or image source. Each of these is looked up per call, the wrapper's own first and the
 * kit's second, and a call without either does nothing or returns zero. Damage is collected by
 * InvalidateRect as rectangles that do not overlap and handed to the redraw hook by Refresh.
 */
#include "render/GfxWrap.h"

#include "render/KitFontWrapper.h"
#include "render/KitImageSource.h"

namespace Rnd {

void GfxWrap::SetForegroundColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  m_colour = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

// The opacity is 16.16, so 0x10000 keeps the alpha and 0x8000 turns 255 into 127; the fraction is
// cut off.
uint8_t GfxWrap::ScaledAlpha(uint8_t alpha) const {
  return static_cast<uint8_t>((static_cast<int64_t>(alpha) * m_opacity) >> 16);
}

// The packed order is alpha, red, green, blue from the top byte down. Going through the virtual
// setter lets a derived wrapper see this colour too.
void GfxWrap::SetColor(uint32_t packed) {
  SetForegroundColor(static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8),
                     static_cast<uint8_t>(packed), ScaledAlpha(static_cast<uint8_t>(packed >> 24)));
}

Fixed GfxWrap::SetLineWidth(Fixed width) {
  const Fixed previous = m_lineWidth;
  m_lineWidth = width;
  return previous;
}

// The clip is cut to the screen size known at this call; a later SetScreenSize leaves it as it is.
void GfxWrap::SetCliprect(const Rect& rect) { m_clip = rect.Intersect(m_screenRect); }

void GfxWrap::ResetCliprect() { m_clip = Rect(); }

void GfxWrap::InvalidateRect(const Rect& rect) {
  if (!rect.IsValid()) return;
  Rect merged = rect;
  bool again = true;
  // A merged rectangle can reach one that was already passed over, so the search restarts after
  // each merge. With (20,20)-(30,30) and (0,0)-(10,25) listed, adding (8,0)-(25,5) first takes in
  // the second, grows to (0,0)-(25,25) and only then meets the first. Each restart removes an
  // entry, so the loop ends.
  while (again) {
    again = false;
    for (size_t i = 0; i < m_invalidated.size(); ++i) {
      if (m_invalidated[i].Overlaps(merged)) {
        merged = merged.Union(m_invalidated[i]);
        m_invalidated.erase(m_invalidated.begin() + static_cast<std::ptrdiff_t>(i));
        again = true;
        break;
      }
    }
  }
  m_invalidated.push_back(merged);
}

void GfxWrap::Refresh() {
  std::vector<Rect> areas;
  // The list is emptied before drawing, so areas that the hook invalidates wait for the next
  // Refresh and do not disturb this loop. Without a hook the areas are dropped.
  areas.swap(m_invalidated);
  if (m_redraw)
    for (const Rect& r : areas) m_redraw(r);
}

bool GfxWrap::PrepareRefresh(int) { return true; }

void GfxWrap::SetScreenSize(uint32_t width, uint32_t height) {
  m_screenWidth = width;
  m_screenHeight = height;
  m_screenRect = PixelRect(0, 0, static_cast<int>(width), static_cast<int>(height));
}

FontWrapperAbs* GfxWrap::GetFontWrapper() const { return m_font ? m_font : KitFontWrapper::Current(); }

void GfxWrap::SetFont(FontId font) {
  if (FontWrapperAbs* f = GetFontWrapper()) f->SetFont(font);
}

// Without a font wrapper width and height keep the caller's values, so they should be set
// beforehand.
void GfxWrap::GetTextSize(const Text& text, Fixed& width, Fixed& height) {
  if (FontWrapperAbs* f = GetFontWrapper()) f->GetTextSize(text, width, height);
}

void GfxWrap::DrawText(Fixed x, Fixed y, const Text& text) {
  if (FontWrapperAbs* f = GetFontWrapper()) f->DrawText(x, y, text, m_colour);
}

int32_t GfxWrap::GetFontMetric() {
  FontWrapperAbs* f = GetFontWrapper();
  return f ? f->GetExtraLineSpacing() : 0;
}

ImageSourceAbs* GfxWrap::GetImageSource() const { return m_images ? m_images : KitImageSource::Current(); }

void GfxWrap::BlitImageExt(ImageId id, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, Fixed dstX, Fixed dstY,
                           Fixed dstW, Fixed dstH, uint8_t alpha, Fixed angle, Fixed centreX, Fixed centreY) {
  if (ImageSourceAbs* images = GetImageSource())
    images->Blit(id, srcX, srcY, srcW, srcH, dstX, dstY, dstW, dstH, alpha, angle, centreX, centreY);
}

// Without stretch, w and h are ignored and the image keeps its own size. The source is called
// directly, so an override of BlitImageExt does not see these blits.
void GfxWrap::BlitImage(ImageId id, Fixed x, Fixed y, Fixed w, Fixed h, bool stretch, uint8_t alpha) {
  ImageSourceAbs* images = GetImageSource();
  if (!images) return;
  const int32_t iw = static_cast<int32_t>(images->GetWidth(id));
  const int32_t ih = static_cast<int32_t>(images->GetHeight(id));
  if (stretch)
    images->Blit(id, 0, 0, iw, ih, x, y, w, h, alpha, 0, Fx::Half, Fx::Half);
  else
    images->Blit(id, 0, 0, iw, ih, x, y, Fx::FromInt(iw), Fx::FromInt(ih), alpha, 0, Fx::Half, Fx::Half);
}

uint32_t GfxWrap::GetImgWidth(ImageId id) const {
  ImageSourceAbs* images = GetImageSource();
  return images ? images->GetWidth(id) : 0;
}

uint32_t GfxWrap::GetImgHeight(ImageId id) const {
  ImageSourceAbs* images = GetImageSource();
  return images ? images->GetHeight(id) : 0;
}

}  // namespace Rnd
