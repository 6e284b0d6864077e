/*
 * Draws text into an RGBA pixel buffer with FreeType. The constructor loads the font and measures
 * it, SetUpPage derives the page size from those measurements and allocates a white page, and
 * DrawHeader and DrawCell then place text in it through DrawText. SetUpPage has to come before
 * drawing: until then the page is zero pixels wide and clipping drops everything. Without a font,
 * text measures zero wide and cells draw nothing.
 */
#include "device/PrintTextPage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace KPN {
namespace Print {

// Defined here so that the header needs no FreeType include; the face is a void pointer there for
// the same reason.
struct PrintTextPage::Library {
  FT_Library library = nullptr;
};

namespace {
FT_Face Face(void* face) { return static_cast<FT_Face>(face); }
const char kAverageSample[] = "1234567890abcdefghijklmonoprstuvwxyzABCDEFGHIJKLMONOPQRSTUVWXYZ";
}  // namespace

// On failure m_face stays null, which is what IsOpen reports. FreeType gives sizes in 64ths of a
// pixel, hence the shifts by 6. A font height of 16 gives a line height of 22.
PrintTextPage::PrintTextPage(const std::string& fontPath, uint32_t pixelHeight) : m_library(new Library) {
  if (FT_Init_FreeType(&m_library->library) != 0) return;
  FT_Face face = nullptr;
  if (FT_New_Face(m_library->library, fontPath.c_str(), 0, &face) != 0) return;
  FT_Set_Pixel_Sizes(face, 0, pixelHeight);
  // Must be set before the widths are measured, since TextWidth returns 0 without a face.
  m_face = face;
  m_metrics.fontHeight = static_cast<uint32_t>(face->size->metrics.height >> 6);
  m_metrics.lineHeight = m_metrics.fontHeight * 11 / 8;
  m_metrics.averageCharWidth = AverageCharWidth(kAverageSample);
  m_metrics.starWidth = TextWidth("*");
}

PrintTextPage::~PrintTextPage() {
  // The face belongs to the library, so it is released first.
  if (m_face) FT_Done_Face(Face(m_face));
  if (m_library->library) FT_Done_FreeType(m_library->library);
}

uint32_t PrintTextPage::TextWidth(const std::string& text) {
  if (!m_face) return 0;
  long advance = 0;
  // Advances are summed in 64ths and cut to whole pixels once at the end. Each byte is taken as
  // one character code.
  for (unsigned char c : text)
    if (FT_Load_Char(Face(m_face), c, FT_LOAD_DEFAULT) == 0) advance += Face(m_face)->glyph->advance.x;
  return static_cast<uint32_t>(advance >> 6);
}

uint32_t PrintTextPage::AverageCharWidth(const std::string& text) {
  if (text.empty()) return 0;
  return static_cast<uint32_t>(std::lround(static_cast<double>(TextWidth(text)) / text.size()));
}

bool PrintTextPage::SetUpPage(uint32_t printableWidth, uint32_t printableHeight, uint32_t dotsPerInch,
                              float pixelsPerPoint) {
  // A printed line is a whole number of points high; the page holds whole lines.
  const uint32_t pitch = static_cast<uint32_t>(static_cast<float>(m_metrics.lineHeight) / pixelsPerPoint);
  if (pitch == 0 || dotsPerInch == 0 || printableHeight == 0) return false;
  // Dots become points, then lines. With a line height of 22, 2 pixels per point and 1650 dots at
  // 150 per inch: pitch 11, 792 points, 72 lines, so the page is 1584 pixels high.
  const uint32_t lines = printableHeight * 72 / dotsPerInch / pitch;
  if (lines == 0) return false;
  m_height = m_metrics.lineHeight * lines;
  // Keeps the proportions of the printable area; the product is formed in 64 bits because it can
  // exceed 32.
  m_width = static_cast<uint32_t>(static_cast<uint64_t>(printableWidth) * m_height / printableHeight);
  if (m_width == 0) return false;
  Clear();
  return true;
}

void PrintTextPage::Clear() { m_pixels.assign(static_cast<std::size_t>(m_width) * m_height * 4, 255); }

// The right and bottom limits are exclusive, and pixels beyond them or off the page are skipped,
// so a long text is cut at its cell's edge.
void PrintTextPage::DrawText(int32_t x, int32_t baseline, int32_t right, int32_t bottom, const std::string& text) {
  FT_Face face = Face(m_face);
  for (unsigned char c : text) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int32_t left = x + face->glyph->bitmap_left;
    const int32_t top = baseline - face->glyph->bitmap_top;
    for (uint32_t row = 0; row < bitmap.rows; ++row) {
      const int32_t py = top + static_cast<int32_t>(row);
      if (py < 0 || py >= bottom || py >= static_cast<int32_t>(m_height)) continue;
      for (uint32_t col = 0; col < bitmap.width; ++col) {
        const int32_t px = left + static_cast<int32_t>(col);
        if (px < 0 || px >= right || px >= static_cast<int32_t>(m_width)) continue;
        const uint8_t coverage = bitmap.buffer[row * bitmap.pitch + col];
        uint8_t* pixel = &m_pixels[(static_cast<std::size_t>(py) * m_width + px) * 4];
        // Taking the darker value keeps overlapping glyphs from lightening each other; coverage
        // 200 on white gives 55. Alpha stays 255.
        for (int k = 0; k < 3; ++k) pixel[k] = static_cast<uint8_t>(std::min<int>(pixel[k], 255 - coverage));
      }
    }
    x += static_cast<int32_t>(face->glyph->advance.x >> 6);
  }
}

void PrintTextPage::DrawCell(int32_t x, int32_t y, uint32_t width, uint32_t height, const std::string& text,
                             Align align) {
  if (!m_face) return;
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  const int32_t cellRight = x + static_cast<int32_t>(width);
  // The estimate decides the alignment: a text wider than its cell starts at the left edge.
  const uint32_t estimate = m_metrics.averageCharWidth * static_cast<uint32_t>(line.size());
  if (estimate < width) {
    // Ten characters averaging 8 pixels in a cell of 200 leave 120 free: centred text moves by 60,
    // right-aligned text by 120.
    if (align == kCentre) x += static_cast<int32_t>((width - estimate + 1) / 2);
    if (align == kRight) x += static_cast<int32_t>(width - estimate);
  }
  // y is the cell's top, while glyphs are placed from the baseline, one ascender lower.
  const int32_t ascender = static_cast<int32_t>(Face(m_face)->size->metrics.ascender >> 6);
  DrawText(x, y + ascender, cellRight, y + static_cast<int32_t>(height), line);
}

void PrintTextPage::DrawHeader(const PrintHeader& header) {
  const uint32_t stars = m_metrics.starWidth ? m_width / m_metrics.starWidth : 0;
  const std::string line(stars, '*');
  const uint32_t l = m_metrics.lineHeight, third = m_width / 3;
  DrawCell(0, 0, m_width, l, line, kLeft);
  DrawCell(0, l, third, l, header.title, kLeft);
  DrawCell(third, l, third, l, header.projectName, kCentre);
  DrawCell(2 * third, l, third, l, header.timeStamp, kRight);
  DrawCell(0, 2 * l, m_width, l, line, kLeft);
}

}  // namespace Print
}  // namespace KPN
