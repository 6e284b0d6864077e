#include "platform/guikit/CFntWrapFreeType.h"

#include "platform/guikit/CGfxWrap.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_OUTLINE_H

struct CFntWrapFreeType::Font {
  std::vector<uint8_t> data;  // FreeType reads the face from it while it lives
  FT_Face face = nullptr;
  unsigned style = 0;
  int32_t extraLineSpacing = 0;
  std::map<char32_t, Glyph> glyphs;
  ~Font() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

// A 26.6 value of FreeType as the kit's 16.16, held to what 16.16 can say: a
// damaged font may give any metrics, negative ones too.
eC_Value From26Dot6(FT_Pos value) {
  const FT_Pos limit = FT_Pos(1) << 21;
  return static_cast<eC_Value>(std::max(-limit, std::min(value, limit - 1)) * 1024);
}

// Sums of such values (a text's width, the pen along it), held likewise.
eC_Value Held(int64_t value) {
  return static_cast<eC_Value>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(value, INT32_MAX)));
}

// Ascender a, descender d (negative below the baseline) and em size e at
// the pixel size, each rounded up: a - d - e. Faces without outlines give
// their size's metrics (26.6 pixels) instead of design units.
int32_t ExtraLineSpacing(FT_Face face, unsigned pixelSize) {
  double ascender, descender;
  if (FT_IS_SCALABLE(face) && face->units_per_EM != 0) {
    ascender = static_cast<double>(face->ascender) * pixelSize / face->units_per_EM;
    descender = static_cast<double>(face->descender) * pixelSize / face->units_per_EM;
  } else {
    ascender = face->size->metrics.ascender / 64.0;
    descender = face->size->metrics.descender / 64.0;
  }
  return static_cast<int32_t>(std::ceil(ascender) - std::ceil(descender)) - static_cast<int32_t>(pixelSize);
}

// The largest side of a glyph's bitmap, in pixels, at a size of ppem pixels
// per em: real glyphs (wide ligatures, swashes) stay within a few ems; a
// damaged font's glyph of hundreds of ems would take seconds and hundreds of
// megabytes to render and is left out instead, as a glyph that does not load.
long MaxGlyphSide(FT_Face face) {
  const long ppem = face->size ? face->size->metrics.x_ppem : 0;
  return 8 * std::max(ppem, 1L) + 64;
}

}  // namespace

CFntWrapFreeType::CFntWrapFreeType() {
  if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
}

CFntWrapFreeType::CFntWrapFreeType(CGfxWrap& target) : CFntWrap(false), m_target(&target) {
  if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
}

CGfxWrap* CFntWrapFreeType::Target() const { return m_target ? m_target : CGfxWrap::Instance(); }

CFntWrapFreeType::~CFntWrapFreeType() {
  m_fonts.clear();
  if (m_library) FT_Done_FreeType(m_library);
}

bool CFntWrapFreeType::LoadFont(FontResource_t id, const std::vector<uint8_t>& data, unsigned pixelSize,
                                unsigned style) {
  if (!m_library || data.empty() || pixelSize == 0) return false;
  std::unique_ptr<Font> font(new Font);
  font->data = data;
  font->style = style;
  if (FT_New_Memory_Face(m_library, font->data.data(), static_cast<FT_Long>(font->data.size()), 0, &font->face) != 0) {
    font->face = nullptr;
    return false;
  }
  if (FT_Set_Pixel_Sizes(font->face, 0, pixelSize) != 0) return false;
  font->extraLineSpacing = ExtraLineSpacing(font->face, pixelSize);
  m_fonts[id] = std::move(font);
  return true;
}

void CFntWrapFreeType::UnloadFont(FontResource_t id) { m_fonts.erase(id); }

bool CFntWrapFreeType::IsFontLoaded(FontResource_t id) const { return m_fonts.count(id) != 0; }

void CFntWrapFreeType::SetFont(FontResource_t id) { m_current = id; }

CFntWrapFreeType::Font* CFntWrapFreeType::Current() {
  auto it = m_fonts.find(m_current);
  if (it == m_fonts.end()) it = m_fonts.find(FNT_DEFAULT);
  if (it == m_fonts.end()) it = m_fonts.begin();
  return it == m_fonts.end() ? nullptr : it->second.get();
}

const CFntWrapFreeType::Glyph* CFntWrapFreeType::GetGlyph(Font& font, char32_t c) {
  auto it = font.glyphs.find(c);
  if (it != font.glyphs.end()) return &it->second;
  FT_UInt index = FT_Get_Char_Index(font.face, c);
  if (FT_Load_Glyph(font.face, index, FT_LOAD_DEFAULT) != 0) return nullptr;
  FT_GlyphSlot slot = font.face->glyph;
  const long maxSide = MaxGlyphSide(font.face);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // Emboldening and slanting add a fraction of an em at most.
    if ((box.xMax - box.xMin) / 64 > maxSide || (box.yMax - box.yMin) / 64 > maxSide) return nullptr;
  }
  if (font.style & 1) FT_GlyphSlot_Embolden(slot);
  if (font.style & 2) FT_GlyphSlot_Oblique(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
  if (long(slot->bitmap.width) > 2 * maxSide || long(slot->bitmap.rows) > 2 * maxSide) return nullptr;
  Glyph g;
  g.width = static_cast<int>(slot->bitmap.width);
  g.height = static_cast<int>(slot->bitmap.rows);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.advance = From26Dot6(slot->advance.x);
  g.alpha.resize(static_cast<size_t>(g.width) * g.height);
  for (int row = 0; row < g.height; ++row)
    for (int col = 0; col < g.width; ++col)
      g.alpha[static_cast<size_t>(row) * g.width + col] = slot->bitmap.buffer[row * slot->bitmap.pitch + col];
  return &font.glyphs.emplace(c, std::move(g)).first->second;
}

eC_Value CFntWrapFreeType::GetTextWidth(const eC_String& text) {
  Font* font = Current();
  if (!font) return 0;
  int64_t width = 0;
  for (char32_t c : text.ToUTF32())
    if (const Glyph* g = GetGlyph(*font, c)) width += g->advance;
  return Held(width);
}

eC_Value CFntWrapFreeType::GetLineHeight() {
  Font* font = Current();
  return font ? From26Dot6(font->face->size->metrics.height) : 0;
}

int32_t CFntWrapFreeType::GetExtraLineSpacing() {
  Font* font = Current();
  return font ? font->extraLineSpacing : 0;
}

eC_Value CFntWrapFreeType::GetAscent() {
  Font* font = Current();
  return font ? From26Dot6(font->face->size->metrics.ascender) : 0;
}

void CFntWrapFreeType::Text(const eC_Value& x, const eC_Value& y, const eC_String& text, GUIColor_t color) {
  Font* font = Current();
  CGfxWrap* gfx = Target();
  if (!font || !gfx) return;
  int64_t pen = x;
  const int baseline = eC_ToInt(Held(int64_t(y) + GetAscent()));
  m_run.clear();
  for (char32_t c : text.ToUTF32()) {
    const Glyph* g = GetGlyph(*font, c);
    if (!g) continue;
    // A glyph record lives as long as its font: it is its own cache key.
    if (g->width > 0 && g->height > 0)
      m_run.push_back({eC_ToInt(Held(pen)) + g->left, baseline - g->top, g->width, g->height, g->alpha.data(),
                       reinterpret_cast<uintptr_t>(g)});
    pen += g->advance;
  }
  if (m_run.empty()) return;
  gfx->SetForegroundColor(color);
  gfx->DrawAlphaMasks(m_run.data(), m_run.size());
}
