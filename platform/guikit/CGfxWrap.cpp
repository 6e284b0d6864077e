/*
 * Keeps the area that needs redrawing, the sizes of loaded images and the count of frames, while
 * the drawing primitives here do nothing. InvalidateRect gathers marked rectangles into one union,
 * and Refresh turns that union into a frame: FrameArea picks the area, StartFrame and EndFrame
 * enclose the call of drawTree. A derived class overrides these steps and the primitives to reach
 * a real screen. BlitImgNinePatch and DrawAlphaMasks are written in terms of other primitives, so
 * they work with a back end that supplies just those.
 */
#include "platform/guikit/CGfxWrap.h"

namespace {
CGfxWrap* g_instance = nullptr;
}

CGfxWrap::CGfxWrap(unsigned width, unsigned height, bool processWide) : m_width(width), m_height(height) {
  if (processWide) g_instance = this;
  m_clip = CGUIRect(0, 0, eC_FromInt(static_cast<int>(width)), eC_FromInt(static_cast<int>(height)));
}

CGfxWrap::~CGfxWrap() {
  // A private wrapper, or one that a later process-wide wrapper has replaced, leaves the pointer
  // alone.
  if (g_instance == this) g_instance = nullptr;
}

CGfxWrap* CGfxWrap::Instance() { return g_instance; }

void CGfxWrap::SetScreenSize(unsigned width, unsigned height) {
  m_width = width;
  m_height = height;
}

void CGfxWrap::InvalidateRect(const CGUIRect& rect) {
  CGUIRect screen(0, 0, eC_FromInt(static_cast<int>(m_width)), eC_FromInt(static_cast<int>(m_height)));
  CGUIRect r = rect.Intersect(screen);
  if (!r.IsComprehensive()) return;
  // The count takes in only rectangles that reach the screen, since others have returned above.
  if (m_drawing) ++m_invalidatedWhileDrawing;
  m_invalid = m_invalid.Union(r);
}

bool CGfxWrap::Refresh(const std::function<void(const CGUIRect&)>& drawTree) {
  if (!IsInvalidated()) return false;
  CGUIRect area = FrameArea(m_invalid);
  // The pending area is emptied before drawing, so whatever drawTree invalidates stays pending for
  // the next frame. Emptying it afterwards would lose those marks.
  m_invalid = CGUIRect();
  StartFrame(area);
  {
    m_drawing = true;
    // The destructor lowers the flag even when drawTree leaves by an exception; otherwise every
    // later invalidation would count as made while drawing.
    struct Done {
      bool& drawing;
      ~Done() { drawing = false; }
    } done{m_drawing};
    drawTree(area);
  }
  EndFrame();
  ++m_frames;
  return true;
}

void CGfxWrap::FilledRect(const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&) {}
void CGfxWrap::Rect(const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&) {}
void CGfxWrap::Line(const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&) {}
void CGfxWrap::FilledEllipse(const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&) {}
void CGfxWrap::DrawAlphaMask(int, int, int, int, const uint8_t*, uintptr_t) {}

void CGfxWrap::DrawAlphaMasks(const AlphaMask* masks, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    DrawAlphaMask(masks[i].x, masks[i].y, masks[i].width, masks[i].height, masks[i].alpha, masks[i].cacheKey);
}

bool CGfxWrap::LoadImg(ImageResource_t id, const CGUIImageData& image) {
  if (image.IsEmpty()) return false;
  m_images[id] = {image.width, image.height};
  return true;
}

void CGfxWrap::UnloadImg(ImageResource_t id) { m_images.erase(id); }

eC_UInt CGfxWrap::GetImgWidth(ImageResource_t id) const {
  auto it = m_images.find(id);
  return it == m_images.end() ? 0 : static_cast<eC_UInt>(it->second.first);
}

eC_UInt CGfxWrap::GetImgHeight(ImageResource_t id) const {
  auto it = m_images.find(id);
  return it == m_images.end() ? 0 : static_cast<eC_UInt>(it->second.second);
}

void CGfxWrap::BlitImg(ImageResource_t, const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&,
                       unsigned char) {}

void CGfxWrap::BlitImgPart(ImageResource_t, int, int, int, int, const eC_Value&, const eC_Value&, const eC_Value&,
                           const eC_Value&, unsigned char) {}

void CGfxWrap::BlitImgNinePatch(ImageResource_t id, const CGUIRect& rect, int border) {
  const int w = static_cast<int>(GetImgWidth(id)), h = static_cast<int>(GetImgHeight(id));
  if (w <= 0 || h <= 0) return;
  // The border is held to half the image so that opposite corners do not share pixels. A border of
  // 4 on an image 20 wide gives columns of 4, 12 and 4 starting at 0, 4 and 16; on one 6 wide it
  // becomes 3, and the middle column of width 0 is skipped below.
  const int bx = border * 2 < w ? border : w / 2, by = border * 2 < h ? border : h / 2;
  // A target too small for both borders shrinks them: with a source border of 4 and a rectangle 6
  // wide, each corner is drawn 3 wide.
  const eC_Value dbx = eC_Min(eC_FromInt(bx), rect.GetWidth() / 2), dby = eC_Min(eC_FromInt(by), rect.GetHeight() / 2);
  const int sxs[3] = {0, bx, w - bx}, sws[3] = {bx, w - 2 * bx, bx};
  const int sys[3] = {0, by, h - by}, shs[3] = {by, h - 2 * by, by};
  const eC_Value dxs[3] = {rect.GetX1(), rect.GetX1() + dbx, rect.GetX2() - dbx};
  const eC_Value dws[3] = {dbx, rect.GetWidth() - 2 * dbx, dbx};
  const eC_Value dys[3] = {rect.GetY1(), rect.GetY1() + dby, rect.GetY2() - dby};
  const eC_Value dhs[3] = {dby, rect.GetHeight() - 2 * dby, dby};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      if (sws[col] > 0 && shs[row] > 0 && dws[col] > 0 && dhs[row] > 0)
        BlitImgPart(id, sxs[col], sys[row], sws[col], shs[row], dxs[col], dys[row], dws[col], dhs[row]);
}

bool CGfxWrap::ReadFrame(CGUIImageData&) { return false; }
