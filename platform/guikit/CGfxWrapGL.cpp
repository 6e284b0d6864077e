/*
 * Turns the kit's drawing calls into OpenGL ES 1.1 calls, which need a current context. StartFrame
 * sets the projection, blending and scissor state that the primitives rely on. Solid shapes end in
 * DrawSolid and images in DrawTexturePart, while glyph masks are first copied onto shared pages,
 * gathered into a run and drawn by DrawGlyphRun with one call per group. Another layer may hold
 * back draws of its own, so the drawing paths call FlushDeferred before they touch GL, which keeps
 * the order of drawing on the screen.
 */
#include "platform/guikit/CGfxWrapGL.h"

#include <GLES/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Glyphs share pages of this side; one with a side above kLargeGlyph has a
// page of its own.
constexpr int kGlyphPageSide = 512;
constexpr int kLargeGlyph = 128;

// Gives the smallest power of two that is not below v: 100 becomes 128, 128 stays, and zero or
// less gives 1.
int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

float Px(eC_Value v) { return eC_ToFloat(v); }

CGfxWrapGL::DeferredDrawing& Deferred() {
  // One set of hooks serves all wrappers of the process. As a local static it is made on first
  // use, whatever the order in which other static objects are initialized.
  static CGfxWrapGL::DeferredDrawing hooks;
  return hooks;
}

}  // namespace

void CGfxWrapGL::SetDeferredDrawing(const DeferredDrawing& hooks) { Deferred() = hooks; }

void CGfxWrapGL::FlushDeferred() {
  if (Deferred().flush) Deferred().flush();
}

CGfxWrapGL::CGfxWrapGL(unsigned width, unsigned height, bool processWide) : CGfxWrap(width, height, processWide) {}

CGfxWrapGL::~CGfxWrapGL() {
  // Held-back draws may read the textures deleted next, so they are handed over first.
  FlushDeferred();
  for (auto& t : m_textures) glDeleteTextures(1, &t.second.name);
  DropGlyphTextures();
}

void CGfxWrapGL::DropGlyphTextures() {
  FlushDeferred();
  for (auto& page : m_glyphPages)
    if (page->name) glDeleteTextures(1, &page->name);
  m_glyphPages.clear();
  m_openGlyphPage = nullptr;
  // Swapping with an empty map gives back the bucket memory too, which clear() may keep.
  std::unordered_map<uintptr_t, GlyphSlot>().swap(m_glyphSlots);
  m_glyphPageBytes = 0;
  // The run holds plain pointers to the pages just destroyed, so it has to be emptied with them.
  m_runGlyphs.clear();
  m_runGroups.clear();
}

std::vector<unsigned> CGfxWrapGL::GetGlyphPageTextures() const {
  std::vector<unsigned> names;
  for (const auto& page : m_glyphPages) names.push_back(page->name);
  return names;
}

CGUIRect CGfxWrapGL::FrameArea(const CGUIRect& invalid) {
  const int width = static_cast<int>(m_width), height = static_cast<int>(m_height);
  const CGUIRect whole(0, 0, eC_FromInt(width), eC_FromInt(height));
  // The remembered size starts at 0 x 0, so the first frame is drawn whole even when the buffer
  // keeps its content, and so is the first one after a change of screen size.
  if (!KeepsLastFrame() || m_wholeWidth != m_width || m_wholeHeight != m_height) {
    m_wholeWidth = m_width;
    m_wholeHeight = m_height;
    return whole;
  }
  // Whole pixels that cover the invalid area: the buffer keeps the rest.
  const int x1 = std::max(0, eC_Floor(invalid.GetX1())), y1 = std::max(0, eC_Floor(invalid.GetY1()));
  // Negating before and after the floor rounds up: a right edge at 10.25 gives floor(-10.25) = -11
  // and so 11, which takes in the partly covered pixel.
  const int x2 = std::min(width, -eC_Floor(-invalid.GetX2())), y2 = std::min(height, -eC_Floor(-invalid.GetY2()));
  if (x2 <= x1 || y2 <= y1) return whole;
  return CGUIRect(eC_FromInt(x1), eC_FromInt(y1), eC_FromInt(x2), eC_FromInt(y2));
}

void CGfxWrapGL::StartFrame(const CGUIRect& area) {
  SetUpFrame(m_clearColor, &area);
  // The hook runs after the state is set and the area cleared, so what the layer draws from here
  // on is not wiped by the clear.
  if (Deferred().frameStarted) Deferred().frameStarted();
}

void CGfxWrapGL::EndFrame() {
  if (Deferred().frameEnded) Deferred().frameEnded();
}

void CGfxWrapGL::SetUpFrame(GUIColor_t clearColor) { SetUpFrame(clearColor, nullptr); }

void CGfxWrapGL::SetUpFrame(GUIColor_t clearColor, const CGUIRect* area) {
  // Draws held back so far belong to the state and target in use until now, so they go out before
  // the viewport and matrices change.
  FlushDeferred();
  glViewport(0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit is one pixel, and passing the height as the bottom puts y = 0 at the top with y
  // growing downwards, as in the kit's coordinates.
  glOrthof(0.0f, static_cast<float>(m_width), static_cast<float>(m_height), 0.0f, -1.0f, 1.0f);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Glyph rows are one byte per pixel and packed without padding. With GL's default alignment of
  // 4, a row whose length is not a multiple of 4 would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  // The alpha byte of the colour is ignored: 0x80FF0000 clears to opaque red.
  glClearColor(static_cast<float>((clearColor >> 16) & 0xFF) / 255.0f,
               static_cast<float>((clearColor >> 8) & 0xFF) / 255.0f, static_cast<float>(clearColor & 0xFF) / 255.0f,
               1.0f);
  if (area) {
    // Only the frame's area is cleared: outside it the buffer keeps the
    // last frame.
    SetCliprect(*area);
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  // glClear obeys the scissor test, so the test is off while the whole target is cleared and on
  // again for the clip rectangles that follow.
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
}

void CGfxWrapGL::SetCliprect(const CGUIRect& clip) {
  FlushDeferred();
  CGfxWrap::SetCliprect(clip);
  int x1 = eC_Floor(clip.GetX1()), y1 = eC_Floor(clip.GetY1());
  int x2 = eC_ToInt(clip.GetX2()), y2 = eC_ToInt(clip.GetY2());
  // An empty clip becomes a box of size zero, which draws nothing. A negative size would be a GL
  // error and leave the previous box in force.
  if (!clip.IsComprehensive()) x2 = x1, y2 = y1;
  // GL counts y from the bottom, so the box starts at the clip's lower edge: on a screen 480 high,
  // a clip from y 100 to 150 gives y = 330 and height 50.
  glScissor(x1, static_cast<GLint>(m_height) - y2, x2 - x1, y2 - y1);
}

void CGfxWrapGL::SetColor(GUIColor_t c) {
  FlushDeferred();
  // Colours are packed as alpha, red, green, blue from the top byte down, and each cast keeps the
  // low byte: 0x80FF0000 is passed as (255, 0, 0, 128).
  glColor4ub(static_cast<GLubyte>(c >> 16), static_cast<GLubyte>(c >> 8), static_cast<GLubyte>(c),
             static_cast<GLubyte>(c >> 24));
}

void CGfxWrapGL::DrawQuad(float x1, float y1, float x2, float y2) {
  FlushDeferred();
  // The corners run top left, top right, bottom left, bottom right, the order in which a triangle
  // strip fills the rectangle.
  const GLfloat v[] = {x1, y1, x2, y1, x1, y2, x2, y2};
  DrawSolid(GL_TRIANGLE_STRIP, v, 4);
}

void CGfxWrapGL::DrawSolid(unsigned mode, const float* vertices, int count) {
  const uint8_t rgba[] = {static_cast<uint8_t>(m_color >> 16), static_cast<uint8_t>(m_color >> 8),
                          static_cast<uint8_t>(m_color), static_cast<uint8_t>(m_color >> 24)};
  m_solidColours.resize(static_cast<std::size_t>(count) * 4);
  // Each vertex takes four bytes, and the array is a member so that its memory is reused from
  // shape to shape.
  for (std::size_t i = 0; i < m_solidColours.size(); i += 4) std::copy(rgba, rgba + 4, m_solidColours.begin() + i);
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, vertices);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_solidColours.data());
  glDrawArrays(static_cast<GLenum>(mode), 0, count);
  // After a draw with the colour array on, GL's current colour is undefined. Textured draws
  // therefore set their own colour beforehand and must not count on an earlier one.
  glDisableClientState(GL_COLOR_ARRAY);
}

void CGfxWrapGL::FilledRect(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2) {
  SetColor(m_color);
  DrawQuad(Px(x1), Px(y1), Px(x2), Px(y2));
}

void CGfxWrapGL::Rect(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2,
                      const eC_Value& thickness) {
  SetColor(m_color);
  float t = Px(thickness);
  if (t <= 0.0f) t = 1.0f;
  float l = Px(x1), tp = Px(y1), r = Px(x2), b = Px(y2);
  // The sides run between the top and bottom strips, so that a translucent colour is not blended
  // twice at the corners. For a rectangle from (0, 0) to (100, 50) with thickness 2, the strips
  // cover y 0 to 2 and 48 to 50, and the sides y 2 to 48.
  DrawQuad(l, tp, r, tp + t);
  DrawQuad(l, b - t, r, b);
  DrawQuad(l, tp + t, l + t, b - t);
  DrawQuad(r - t, tp + t, r, b - t);
}

void CGfxWrapGL::Line(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2,
                      const eC_Value& width) {
  FlushDeferred();
  float ax = Px(x1), ay = Px(y1), bx = Px(x2), by = Px(y2);
  float dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction, and the division below would be by zero.
  if (len <= 0.0f) return;
  float w = Px(width) > 0.0f ? Px(width) : 1.0f;
  // This is the line's normal scaled to half the width. From (0, 0) to (10, 0) with width 4 it is
  // (0, 2), so the quad spans y -2 to 2 around the line.
  float nx = -dy / len * w / 2.0f, ny = dx / len * w / 2.0f;
  const GLfloat v[] = {ax + nx, ay + ny, bx + nx, by + ny, ax - nx, ay - ny, bx - nx, by - ny};
  DrawSolid(GL_TRIANGLE_STRIP, v, 4);
}

void CGfxWrapGL::FilledEllipse(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2) {
  FlushDeferred();
  const int segments = 48;
  // Room for the centre and 49 rim points; the last rim point repeats the first at the full angle,
  // without which the fan would lack its final slice.
  GLfloat v[(segments + 2) * 2];
  float cx = (Px(x1) + Px(x2)) / 2, cy = (Px(y1) + Px(y2)) / 2, rx = (Px(x2) - Px(x1)) / 2, ry = (Px(y2) - Px(y1)) / 2;
  v[0] = cx;
  v[1] = cy;
  for (int i = 0; i <= segments; ++i) {
    float a = 2.0f * 3.14159265f * i / segments;
    v[2 + i * 2] = cx + rx * std::cos(a);
    v[3 + i * 2] = cy + ry * std::sin(a);
  }
  DrawSolid(GL_TRIANGLE_FAN, v, segments + 2);
}

void CGfxWrapGL::DrawTexture(const Texture& t, float x1, float y1, float x2, float y2) {
  // The image fills only the top left of its texture, so the coordinates stop at its edge: 100 x
  // 60 pixels in a 128 x 64 texture end at 0.78125 and 0.9375.
  DrawTexturePart(t, 0, 0, static_cast<float>(t.width) / t.texWidth, static_cast<float>(t.height) / t.texHeight, x1, y1,
                  x2, y2);
}

void CGfxWrapGL::BlitImgPart(ImageResource_t id, int sx, int sy, int sw, int sh, const eC_Value& x, const eC_Value& y,
                             const eC_Value& width, const eC_Value& height, unsigned char alpha) {
  FlushDeferred();
  auto it = m_textures.find(id);
  if (it == m_textures.end()) return;
  const Texture& t = it->second;
  // White leaves the texture's colours unchanged under GL_MODULATE, so only the alpha has an
  // effect.
  glColor4ub(255, 255, 255, alpha);
  const float tw = static_cast<float>(t.texWidth), th = static_cast<float>(t.texHeight);
  DrawTexturePart(t, sx / tw, sy / th, (sx + sw) / tw, (sy + sh) / th, Px(x), Px(y), Px(x + width), Px(y + height));
}

void CGfxWrapGL::DrawTexturePart(const Texture& t, float u1, float v1, float u2, float v2, float x1, float y1, float x2,
                                 float y2) {
  FlushDeferred();
  const GLfloat v[] = {x1, y1, x2, y1, x1, y2, x2, y2};
  const GLfloat tc[] = {u1, v1, u2, v1, u1, v2, u2, v2};
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, t.name);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, v);
  glTexCoordPointer(2, GL_FLOAT, 0, tc);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
}

void CGfxWrapGL::DrawAlphaMask(int x, int y, int width, int height, const uint8_t* alpha, uintptr_t cacheKey) {
  const AlphaMask mask{x, y, width, height, alpha, cacheKey};
  DrawAlphaMasks(&mask, 1);
}

void CGfxWrapGL::DrawAlphaMasks(const AlphaMask* masks, std::size_t count) {
  FlushDeferred();
  // The run number serves as the clock for page use: pages stamped with the lowest number are the
  // first to go in MakeGlyphRoom.
  ++m_glyphRuns;
  for (std::size_t i = 0; i < count; ++i) {
    const AlphaMask& mask = masks[i];
    if (mask.width <= 0 || mask.height <= 0 || !mask.alpha) continue;
    auto known = m_glyphSlots.find(mask.cacheKey);
    // A known key is drawn from its page without looking at the mask's bytes or size again, so a
    // key reused for another glyph needs DropGlyphTextures first.
    const GlyphSlot* slot = known != m_glyphSlots.end() ? &known->second : PlaceGlyph(mask);
    if (!slot) continue;
    slot->page->lastRun = m_glyphRuns;
    // The last value, the group, is a placeholder that AddToRun replaces.
    AddToRun({slot->page, mask.x, mask.y, slot->width, slot->height, slot->x, slot->y, 0});
  }
  DrawGlyphRun();
}

void CGfxWrapGL::AddToRun(RunGlyph glyph) {
  // Glyphs of one page are drawn together, in the order of the text; one
  // goes into an earlier page's draw only when it does not overlap a glyph
  // drawn after that (blending overlapping glyphs keeps their order).
  std::size_t group = m_runGroups.size();
  // The search runs backwards because a page can have several draws in one run, and the latest is
  // the one with the fewest draws after it.
  for (std::size_t g = m_runGroups.size(); g-- > 0;)
    if (m_runGroups[g] == glyph.page) {
      group = g;
      break;
    }
  if (group < m_runGroups.size()) {
    // Suppose page A has draw 0 and page B draw 1. A further glyph of A joins draw 0 unless it
    // overlaps a glyph of draw 1; then it opens draw 2, again from A, and still lands on top.
    for (const RunGlyph& other : m_runGlyphs)
      if (other.group > group && other.x < glyph.x + glyph.width && glyph.x < other.x + other.width &&
          other.y < glyph.y + glyph.height && glyph.y < other.y + other.height) {
        group = m_runGroups.size();
        break;
      }
  }
  if (group == m_runGroups.size()) m_runGroups.push_back(glyph.page);
  glyph.group = group;
  m_runGlyphs.push_back(glyph);
}

// Copies a mask not seen before into a page's memory and records its slot. The texture is left for
// UploadGlyphPage, so many new glyphs can share one upload. The returned pointer stays good while
// other slots are added, since an unordered_map does not move its elements, but ends when the page
// is evicted.
const CGfxWrapGL::GlyphSlot* CGfxWrapGL::PlaceGlyph(const AlphaMask& mask) {
  const int w = mask.width, h = mask.height;
  GlyphPage* page = nullptr;
  int x = 1, y = 1;
  if (w <= kLargeGlyph && h <= kLargeGlyph) {
    if (m_openGlyphPage && TakeShelfSpace(*m_openGlyphPage, w, h, x, y)) {
      page = m_openGlyphPage;
    } else {
      // Making room may draw and empty the current run and destroy pages, the open one included,
      // so the page pointer is taken only afterwards.
      MakeGlyphRoom(static_cast<std::size_t>(kGlyphPageSide) * kGlyphPageSide);
      page = m_openGlyphPage = &NewGlyphPage(kGlyphPageSide, kGlyphPageSide);
      // This cannot fail: a shared glyph is at most 128 a side, and with its gutter it needs 130
      // of the new page's 512.
      TakeShelfSpace(*page, w, h, x, y);
    }
  } else {
    // A glyph too large to share a page has one of its own.
    const int pw = NextPowerOfTwo(w + 2), ph = NextPowerOfTwo(h + 2);
    MakeGlyphRoom(static_cast<std::size_t>(pw) * ph);
    page = &NewGlyphPage(pw, ph);
  }
  for (int row = 0; row < h; ++row)
    std::copy(mask.alpha + static_cast<std::size_t>(row) * w, mask.alpha + static_cast<std::size_t>(row + 1) * w,
              page->texels.begin() + static_cast<std::size_t>(y + row) * page->width + x);
  // The extra row is the gutter below the glyph, which must go up to the texture as well.
  page->usedRows = std::max(page->usedRows, y + h + 1);
  page->changedFrom = std::min(page->changedFrom, y);
  page->keys.push_back(mask.cacheKey);
  return &(m_glyphSlots[mask.cacheKey] = GlyphSlot{page, x, y, w, h});
}

bool CGfxWrapGL::TakeShelfSpace(GlyphPage& page, int width, int height, int& x, int& y) {
  // Each glyph keeps a transparent texel to its right and below it; the
  // page's first row and column stay transparent too.
  if (page.shelfX + width + 1 > page.width) {
    // The glyph does not fit beside the others, so a new shelf starts under the tallest one. On a
    // page 512 wide, glyphs 100 wide start at 1, 102, 203, 304 and 405; the sixth would begin at
    // 506 and moves down.
    page.shelfY += page.shelfHeight;
    page.shelfX = 1;
    page.shelfHeight = 0;
  }
  // The width is tested again because even an empty shelf may be too narrow. On failure x and y
  // keep the caller's values.
  if (page.shelfX + width + 1 > page.width || page.shelfY + height + 1 > page.height) return false;
  x = page.shelfX;
  y = page.shelfY;
  page.shelfX += width + 1;
  // A taller glyph may still join the current shelf, as nothing has been placed below it yet.
  page.shelfHeight = std::max(page.shelfHeight, height + 1);
  return true;
}

CGfxWrapGL::GlyphPage& CGfxWrapGL::NewGlyphPage(int width, int height) {
  std::unique_ptr<GlyphPage> page(new GlyphPage);
  page->width = width;
  page->height = height;
  page->texels.assign(page->Bytes(), 0);
  m_glyphPageBytes += page->Bytes();
  // Slots, runs and the open page point at pages directly. Owning each through a unique_ptr keeps
  // its address fixed while the vector grows or loses elements.
  m_glyphPages.push_back(std::move(page));
  return *m_glyphPages.back();
}

void CGfxWrapGL::MakeGlyphRoom(std::size_t bytes) {
  if (m_glyphPageBytes + bytes <= m_glyphPageLimit) return;
  // What the run holds so far is drawn first: its pages may go.
  DrawGlyphRun();
  // The limit counts bytes of texels: 8 MiB holds 32 shared pages of 262144 bytes. If the new page
  // alone exceeds the limit, the loop ends with no pages left and the caller still makes its page.
  while (!m_glyphPages.empty() && m_glyphPageBytes + bytes > m_glyphPageLimit) {
    auto oldest = std::min_element(m_glyphPages.begin(), m_glyphPages.end(),
                                   [](const std::unique_ptr<GlyphPage>& a, const std::unique_ptr<GlyphPage>& b) {
                                     return a->lastRun < b->lastRun;
                                   });
    GlyphPage& page = **oldest;
    // Without their slots these glyphs count as unknown, so their next use places them on a page
    // again instead of following a dangling pointer.
    for (uintptr_t key : page.keys) m_glyphSlots.erase(key);
    // Draws queued from it keep their texture until they are done.
    if (page.name) glDeleteTextures(1, &page.name);
    m_glyphPageBytes -= page.Bytes();
    if (m_openGlyphPage == &page) m_openGlyphPage = nullptr;
    m_glyphPages.erase(oldest);
  }
}

void CGfxWrapGL::UploadGlyphPage(GlyphPage& page) {
  // After an upload changedFrom is INT_MAX, so a page without new glyphs returns here.
  if (page.changedFrom >= page.usedRows) return;
  // The texture holds the rows in use only (a power of two of them): a
  // page that goes up anew while it fills costs what it holds.
  const int rows = std::min(NextPowerOfTwo(page.usedRows), page.height);
  if (!page.name || page.drawn || page.textureRows < rows) {
    // A queued draw may still read the texture: the page goes up under
    // a new name. One no draw has read yet is made again in place.
    if (page.name && page.drawn) {
      glDeleteTextures(1, &page.name);
      page.name = 0;
    }
    if (!page.name) glGenTextures(1, &page.name);
    glBindTexture(GL_TEXTURE_2D, page.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A null pointer reserves the storage without filling it. Setting changedFrom to 0 below then
    // makes the upload cover all rows in use, not just the new ones.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, page.width, rows, 0, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr);
    page.textureRows = rows;
    page.changedFrom = 0;
    page.drawn = false;
  } else {
    glBindTexture(GL_TEXTURE_2D, page.name);
  }
  // Whole rows: their length is the page's, whatever the unpack alignment.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, page.changedFrom, page.width, page.usedRows - page.changedFrom, GL_ALPHA,
                  GL_UNSIGNED_BYTE, page.texels.data() + static_cast<std::size_t>(page.changedFrom) * page.width);
  page.changedFrom = INT_MAX;
}

void CGfxWrapGL::DrawGlyphRun() {
  if (m_runGlyphs.empty()) return;
  // All uploads come before the first draw. A page with two draws in the run is uploaded once, and
  // both read the same texture.
  for (GlyphPage* page : m_runGroups) UploadGlyphPage(*page);
  SetColor(m_color);
  glEnable(GL_TEXTURE_2D);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  for (std::size_t group = 0; group < m_runGroups.size(); ++group) {
    GlyphPage& page = *m_runGroups[group];
    m_runVertices.clear();
    m_runTexCoords.clear();
    // The height is that of the texture, not of the page: a glyph at row 22 of a texture with 64
    // rows starts at 0.34375, though its page may have 512.
    const float pw = static_cast<float>(page.width), ph = static_cast<float>(page.textureRows);
    for (const RunGlyph& g : m_runGlyphs) {
      if (g.group != group) continue;
      const float x1 = static_cast<float>(g.x), y1 = static_cast<float>(g.y);
      const float x2 = static_cast<float>(g.x + g.width), y2 = static_cast<float>(g.y + g.height);
      const float u1 = g.u / pw, v1 = g.v / ph, u2 = (g.u + g.width) / pw, v2 = (g.v + g.height) / ph;
      // The two triangles a strip of the quad's corners makes, with
      // their corners in the strip's order.
      m_runVertices.insert(m_runVertices.end(), {x1, y1, x2, y1, x1, y2, x1, y2, x2, y1, x2, y2});
      m_runTexCoords.insert(m_runTexCoords.end(), {u1, v1, u2, v1, u1, v2, u1, v2, u2, v1, u2, v2});
    }
    glBindTexture(GL_TEXTURE_2D, page.name);
    glVertexPointer(2, GL_FLOAT, 0, m_runVertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, m_runTexCoords.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_runVertices.size() / 2));
    // From now on new glyphs on this page force a new texture name in UploadGlyphPage.
    page.drawn = true;
  }
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
  m_runGlyphs.clear();
  m_runGroups.clear();
}

bool CGfxWrapGL::LoadImg(ImageResource_t id, const CGUIImageData& image) {
  // The base class rejects an empty image before any GL call, so a failed load leaves an earlier
  // texture of this id in place.
  if (!CGfxWrap::LoadImg(id, image)) return false;
  FlushDeferred();
  {
    auto old = m_textures.find(id);
    if (old != m_textures.end()) {
      glDeleteTextures(1, &old->second.name);
      m_textures.erase(old);
    }
  }
  Texture t;
  t.width = image.width;
  t.height = image.height;
  t.texWidth = NextPowerOfTwo(image.width);
  t.texHeight = NextPowerOfTwo(image.height);
  // The texture's sides are powers of two, so the image is copied row by row into a larger buffer,
  // with transparent texels to its right and below.
  std::vector<uint8_t> padded(static_cast<size_t>(t.texWidth) * t.texHeight * 4, 0);
  for (int row = 0; row < image.height; ++row)
    std::copy(image.rgba.begin() + static_cast<size_t>(row) * image.width * 4,
              image.rgba.begin() + static_cast<size_t>(row + 1) * image.width * 4,
              padded.begin() + static_cast<size_t>(row) * t.texWidth * 4);
  glGenTextures(1, &t.name);
  glBindTexture(GL_TEXTURE_2D, t.name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.texWidth, t.texHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
  m_textures[id] = t;
  return true;
}

void CGfxWrapGL::UnloadImg(ImageResource_t id) {
  FlushDeferred();
  auto it = m_textures.find(id);
  if (it != m_textures.end()) {
    glDeleteTextures(1, &it->second.name);
    m_textures.erase(it);
  }
  // The base class forgets the size too, so that IsImgLoaded and the size queries agree with the
  // textures.
  CGfxWrap::UnloadImg(id);
}

void CGfxWrapGL::BlitImg(ImageResource_t id, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                         const eC_Value& height, unsigned char alpha) {
  FlushDeferred();
  auto it = m_textures.find(id);
  if (it == m_textures.end()) return;
  glColor4ub(255, 255, 255, alpha);
  DrawTexture(it->second, Px(x), Px(y), Px(x + width), Px(y + height));
}

void CGfxWrapGL::CaptureFrame() {
  FlushDeferred();
  // The flush above happens whether or not frames are captured, so held-back draws still reach the
  // frame.
  if (!m_capture) return;
  glFinish();
  m_captured.width = static_cast<int>(m_width);
  m_captured.height = static_cast<int>(m_height);
  std::vector<uint8_t> raw(static_cast<size_t>(m_width) * m_height * 4);
  glReadPixels(0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height), GL_RGBA, GL_UNSIGNED_BYTE,
               raw.data());
  // GL reads bottom row first.
  m_captured.rgba.resize(raw.size());
  const size_t stride = static_cast<size_t>(m_width) * 4;
  // The rows are turned over: with a height of 3, rows 0, 1 and 2 go to 2, 1 and 0.
  for (unsigned row = 0; row < m_height; ++row)
    std::copy(raw.begin() + row * stride, raw.begin() + (row + 1) * stride,
              m_captured.rgba.begin() + (m_height - 1 - row) * stride);
}

bool CGfxWrapGL::ReadFrame(CGUIImageData& out) {
  if (m_captured.IsEmpty()) return false;
  // This is a copy of the last captured frame, which stays available after capturing is switched
  // off.
  out = m_captured;
  return true;
}
