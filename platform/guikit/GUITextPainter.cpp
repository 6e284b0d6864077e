/*
 * Loads a font file into memory, opens a FreeType face on it and walks a text glyph by glyph,
 * either to add up advances or to blend coverage bitmaps into a picture. Both walks load into the
 * face's single glyph slot, so calls on one painter must not overlap, although they are const.
 */
#include "platform/guikit/GUITextPainter.h"

#include "platform/guikit/FileBytes.h"
#include "platform/guikit/eC_String.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace guikit {

GUITextPainter::GUITextPainter(const std::string& fontFile, unsigned pixelSize) {
  ReadFileBytes(fontFile, m_data);
  if (m_data.empty() || FT_Init_FreeType(&m_library) != 0) {
    m_library = nullptr;
    return;
  }
  // FreeType reads from m_data for as long as the face lives and makes no copy, so the buffer must
  // stay unchanged until FT_Done_Face.
  if (FT_New_Memory_Face(m_library, m_data.data(), static_cast<FT_Long>(m_data.size()), 0, &m_face) != 0 ||
      FT_Set_Pixel_Sizes(m_face, 0, pixelSize) != 0) {
    if (m_face) FT_Done_Face(m_face);
    m_face = nullptr;
  }
}

GUITextPainter::~GUITextPainter() {
  if (m_face) FT_Done_Face(m_face);
  if (m_library) FT_Done_FreeType(m_library);
}

int GUITextPainter::Width(const std::string& text) const {
  if (!m_face) return 0;
  long pen = 0;
  for (char32_t c : eC_String(text).ToUTF32())
    if (FT_Load_Char(m_face, c, FT_LOAD_DEFAULT) == 0) pen += m_face->glyph->advance.x;
  // Advances are in 1/64 pixel and are summed before the fraction is dropped: two of 672 (10.5
  // pixels) give 21, not 20.
  return static_cast<int>(pen >> 6);
}

void GUITextPainter::Draw(CGUIImageData& picture, int x, int y, const std::string& text, GUIColor_t color) const {
  if (!m_face || picture.IsEmpty()) return;
  const int baseline = y + static_cast<int>(m_face->size->metrics.ascender >> 6);
  const uint8_t r = static_cast<uint8_t>(color >> 16), g = static_cast<uint8_t>(color >> 8),
                b = static_cast<uint8_t>(color);
  long pen = static_cast<long>(x) << 6;
  for (char32_t c : eC_String(text).ToUTF32()) {
    // A glyph that fails to load is skipped and moves the pen by nothing, as in Width.
    if (FT_Load_Char(m_face, c, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int left = static_cast<int>(pen >> 6) + slot->bitmap_left, top = baseline - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const int py = top + static_cast<int>(row);
      if (py < 0 || py >= picture.height) continue;
      for (unsigned col = 0; col < bitmap.width; ++col) {
        const int px = left + static_cast<int>(col);
        if (px < 0 || px >= picture.width) continue;
        const unsigned a = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col];
        if (a == 0) continue;
        uint8_t* p =
            &picture.rgba[(static_cast<size_t>(py) * static_cast<size_t>(picture.width) + static_cast<size_t>(px)) * 4];
        // Coverage a weighs the colour against what is there: 200 over 100 at a = 128 gives 150.
        p[0] = static_cast<uint8_t>((r * a + p[0] * (255 - a)) / 255);
        p[1] = static_cast<uint8_t>((g * a + p[1] * (255 - a)) / 255);
        p[2] = static_cast<uint8_t>((b * a + p[2] * (255 - a)) / 255);
        p[3] = 255;
      }
    }
    pen += slot->advance.x;
  }
}

}  // namespace guikit
