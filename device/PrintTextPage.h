// A page of text cells drawn in black on white with FreeType: the page that
// the parameter-list and history printouts lay out row by row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KPN {
namespace Print {

// Font metrics of the print font, in whole pixels.
struct TextMetrics {
  uint32_t fontHeight = 0;
  uint32_t lineHeight = 0;  // font height x 11/8
  uint32_t averageCharWidth = 0;
  uint32_t starWidth = 0;
};

struct PrintHeader {
  std::string title, projectName, timeStamp;
  bool hasHeader = false;
};

class PrintTextPage {
 public:
  enum Align { kLeft = 0, kCentre = 1, kRight = 2 };

  // False from IsOpen when the font cannot be loaded.
  PrintTextPage(const std::string& fontPath, uint32_t pixelHeight);
  ~PrintTextPage();
  bool IsOpen() const { return m_face != nullptr; }

  const TextMetrics& GetMetrics() const { return m_metrics; }
  uint32_t TextWidth(const std::string& text);
  // Average width of a text's characters, rounded to whole pixels.
  uint32_t AverageCharWidth(const std::string& text);

  // The page size that holds whole lines of the printable area (pixels,
  // pixels per inch, pixels per point); false when not even one line fits.
  bool SetUpPage(uint32_t printableWidth, uint32_t printableHeight, uint32_t dotsPerInch, float pixelsPerPoint);
  uint32_t Width() const { return m_width; }
  uint32_t Height() const { return m_height; }

  void Clear();
  void DrawCell(int32_t x, int32_t y, uint32_t width, uint32_t height, const std::string& text, Align align);
  // Stars, then title, project name and time in three cells, then stars.
  void DrawHeader(const PrintHeader& header);
  // RGBA rows, top first.
  const std::vector<uint8_t>& Pixels() const { return m_pixels; }

 private:
  void DrawText(int32_t x, int32_t baseline, int32_t right, int32_t bottom, const std::string& text);

  struct Library;
  std::unique_ptr<Library> m_library;
  void* m_face = nullptr;
  TextMetrics m_metrics;
  uint32_t m_width = 0, m_height = 0;
  std::vector<uint8_t> m_pixels;
};

}  // namespace Print
}  // namespace KPN
