// The kit's graphics wrapper: what the objects draw with, the images it
// holds, and the invalidated area that the next frame redraws. This base
// draws nothing, which is what tests and processes without display use.
#pragma once

#include "platform/guikit/CGUIImageData.h"
#include "platform/guikit/CGUIRect.h"
#include "platform/guikit/GUITypes.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>

class CGfxWrap {
 public:
  // The kit's objects draw with the process's wrapper; a window of its own
  // (the boot error log) keeps a private one that never becomes it.
  CGfxWrap(unsigned width, unsigned height, bool processWide = true);
  virtual ~CGfxWrap();

  // The wrapper of the process; null before one is made.
  static CGfxWrap* Instance();

  unsigned GetPhysicalScreenWidth() const { return m_width; }
  unsigned GetPhysicalScreenHeight() const { return m_height; }
  virtual void SetScreenSize(unsigned width, unsigned height);

  // Invalidation: the union of everything marked since the last frame.
  void InvalidateRect(const CGUIRect& rect);
  void InvalidateRect(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2) {
    InvalidateRect(CGUIRect(x1, y1, x2, y2));
  }
  const CGUIRect& GetInvalidatedRect() const { return m_invalid; }
  bool IsInvalidated() const { return m_invalid.IsComprehensive(); }
  void ResetInvalidation() { m_invalid = CGUIRect(); }

  // Draws a frame when something is invalidated: drawTree is called with
  // the area to draw; true when a frame was drawn. A renderer that must
  // hold frames back (or count them) overrides it.
  virtual bool Refresh(const std::function<void(const CGUIRect&)>& drawTree);

  // Drawing state and primitives, in absolute 16.16 coordinates.
  void SetForegroundColor(GUIColor_t color) { m_color = color; }
  GUIColor_t GetForegroundColor() const { return m_color; }
  virtual void SetCliprect(const CGUIRect& clip) { m_clip = clip; }
  const CGUIRect& GetCliprect() const { return m_clip; }
  virtual void FilledRect(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2);
  virtual void Rect(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2,
                    const eC_Value& thickness);
  virtual void Line(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2,
                    const eC_Value& width);
  virtual void FilledEllipse(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2);
  // Draws an alpha mask (one byte per pixel) in the foreground colour with
  // its top left at whole pixel (x, y): the font wrapper's glyphs.
  virtual void DrawAlphaMask(int x, int y, int width, int height, const uint8_t* alpha, uintptr_t cacheKey);
  // A run of such masks in the foreground colour, drawn in their order:
  // the glyphs of one text. The key names a mask's bytes, which stay the
  // same while the key is in use.
  struct AlphaMask {
    int x = 0, y = 0, width = 0, height = 0;
    const uint8_t* alpha = nullptr;
    uintptr_t cacheKey = 0;
  };
  virtual void DrawAlphaMasks(const AlphaMask* masks, std::size_t count);

  // Images, by kit image id.
  virtual bool LoadImg(ImageResource_t id, const CGUIImageData& image);
  virtual void UnloadImg(ImageResource_t id);
  bool IsImgLoaded(ImageResource_t id) const { return m_images.count(id) != 0; }
  eC_UInt GetImgWidth(ImageResource_t id) const;
  eC_UInt GetImgHeight(ImageResource_t id) const;
  // Stretches the image over the rectangle.
  virtual void BlitImg(ImageResource_t id, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                       const eC_Value& height, unsigned char alpha = 255);

  // Stretches the part (sx, sy, sw, sh) of the image, in image pixels,
  // over the rectangle.
  virtual void BlitImgPart(ImageResource_t id, int sx, int sy, int sw, int sh, const eC_Value& x, const eC_Value& y,
                           const eC_Value& width, const eC_Value& height, unsigned char alpha = 255);
  // Stretches the image over the rectangle keeping its corners and edges
  // of the given width in pixels: the look of buttons of any size.
  void BlitImgNinePatch(ImageResource_t id, const CGUIRect& rect, int border);

  // Frames drawn so far.
  unsigned GetFrameCount() const { return m_frames; }
  // Invalidations made while a frame was being drawn. Drawing must never
  // invalidate what it draws: each one costs a frame more, and one that
  // recurs keeps the GUI thread from ever resting.
  unsigned GetInvalidationsWhileDrawing() const { return m_invalidatedWhileDrawing; }

  // Reads the last drawn frame back, RGBA top row first.
  virtual bool ReadFrame(CGUIImageData& out);

 protected:
  // The area a frame draws for an invalidated area; a back end whose
  // buffers do not keep the last frame draws the whole screen.
  virtual CGUIRect FrameArea(const CGUIRect& invalid) { return invalid; }
  virtual void StartFrame(const CGUIRect&) {}
  virtual void EndFrame() {}

  unsigned m_width, m_height;
  GUIColor_t m_color = 0xFF000000;
  CGUIRect m_clip;
  std::map<ImageResource_t, std::pair<int, int>> m_images;

 private:
  CGUIRect m_invalid;
  unsigned m_frames = 0;
  bool m_drawing = false;
  unsigned m_invalidatedWhileDrawing = 0;
};
