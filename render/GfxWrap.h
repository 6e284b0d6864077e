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
    uint32_t GetColor() const { return colour_; }
    void SetGlobalOpacity(Fixed opacity) { opacity_ = opacity; }
    Fixed GetGlobalOpacity() const { return opacity_; }
    uint8_t ScaledAlpha(uint8_t alpha) const;

    // Stores the width and returns the previous one.
    virtual Fixed SetLineWidth(Fixed width);
    Fixed GetLineWidth() const { return lineWidth_; }

    virtual void SetCliprect(const Rect& rect);
    virtual void ResetCliprect();
    void GetCliprect(Rect& rect) const { rect = clip_; }

    // Adds the rectangle, merging it with the ones it overlaps.
    void InvalidateRect(const Rect& rect);
    const std::vector<Rect>& Invalidated() const { return invalidated_; }
    // Redraws every invalidated rectangle through the redraw hook, then
    // empties the list.
    virtual void Refresh();
    virtual bool PrepareRefresh(int phase);

    virtual uint32_t GetScreenWidth() const { return screenWidth_; }
    virtual uint32_t GetScreenHeight() const { return screenHeight_; }
    virtual void SetScreenSize(uint32_t width, uint32_t height);

    // A font wrapper of the wrapper's own; without one the kit's is used.
    void SetFontWrapper(FontWrapperAbs* font) { font_ = font; }
    FontWrapperAbs* GetFontWrapper() const;
    void SetFont(FontId font);
    void GetTextSize(const Text& text, Fixed& width, Fixed& height);
    void DrawText(Fixed x, Fixed y, const Text& text);
    int32_t GetFontMetric();

    // An image source of the wrapper's own; without one the kit's is used.
    void SetImageSource(ImageSourceAbs* images) { images_ = images; }
    ImageSourceAbs* GetImageSource() const;
    virtual void BlitImageExt(ImageId id, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, Fixed dstX,
                              Fixed dstY, Fixed dstW, Fixed dstH, uint8_t alpha, Fixed angle, Fixed centreX,
                              Fixed centreY);
    virtual void BlitImage(ImageId id, Fixed x, Fixed y, Fixed w, Fixed h, bool stretch, uint8_t alpha);
    uint32_t GetImgWidth(ImageId id) const;
    uint32_t GetImgHeight(ImageId id) const;

    // The kit's redraw of one invalidated area (the GUI root draws there).
    void SetRedrawHook(std::function<void(const Rect&)> hook) { redraw_ = std::move(hook); }

protected:
    Fixed lineWidth_ = Fx::One;
    uint32_t colour_ = 0xFF000000;
    Fixed opacity_ = Fx::One;
    FontWrapperAbs* font_ = nullptr;
    ImageSourceAbs* images_ = nullptr;
    Rect clip_;
    Rect screenRect_;
    uint32_t screenWidth_ = 0;
    uint32_t screenHeight_ = 0;
    std::vector<Rect> invalidated_;
    std::function<void(const Rect&)> redraw_;
};

} // namespace Rnd
