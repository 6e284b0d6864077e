/*
 * Breaks text into lines by measured width and keeps a non-owning pointer to the process's
 * wrapper. WrapText calls the virtual GetTextWidth, so a derived class's measuring decides the
 * breaks. With the zero widths here, only line breaks split text for a non-negative maxWidth.
 */
#include "platform/guikit/CFntWrap.h"

namespace {
CFntWrap* g_font = nullptr;

std::string Utf8(const std::u32string& s) { return eC_String(s).ToUTF8(); }
}  // namespace

CFntWrap::CFntWrap(bool processWide) {
  if (processWide) g_font = this;
}
CFntWrap::~CFntWrap() {
  // A private or already replaced wrapper leaves the pointer alone; an earlier wrapper is not put
  // back.
  if (g_font == this) g_font = nullptr;
}
CFntWrap* CFntWrap::Instance() { return g_font; }

bool CFntWrap::LoadFont(FontResource_t, const std::vector<uint8_t>&, unsigned, unsigned) { return false; }
void CFntWrap::UnloadFont(FontResource_t) {}
bool CFntWrap::IsFontLoaded(FontResource_t) const { return false; }
void CFntWrap::SetFont(FontResource_t) {}
eC_Value CFntWrap::GetTextWidth(const eC_String&) { return 0; }
eC_Value CFntWrap::GetLineHeight() { return 0; }
eC_Value CFntWrap::GetAscent() { return 0; }
int32_t CFntWrap::GetExtraLineSpacing() { return 0; }
void CFntWrap::Text(const eC_Value&, const eC_Value&, const eC_String&, GUIColor_t) {}

std::vector<eC_String> CFntWrap::WrapText(const eC_String& text, const eC_Value& maxWidth, bool wordWrap) {
  std::vector<eC_String> lines;
  std::u32string all = text.ToUTF32();
  std::u32string line;
  size_t start = 0;
  // The extra pass at i == size ends the last paragraph, so empty text gives one empty line.
  for (size_t i = 0; i <= all.size(); ++i) {
    if (i < all.size() && all[i] != U'\n') continue;
    std::u32string paragraph = all.substr(start, i - start);
    start = i + 1;
    // A width is the sum of the characters' advances: a line that fits
    // as a whole is never broken, and is measured once instead of at
    // every character (a list of many thousand lines is laid out at
    // every frame).
    if (!wordWrap || GetTextWidth(eC_String(Utf8(paragraph))) <= maxWidth) {
      lines.emplace_back(Utf8(paragraph));
      continue;
    }
    line.clear();
    size_t lastBlank = std::u32string::npos;
    for (char32_t c : paragraph) {
      line += c;
      if (c == U' ') lastBlank = line.size() - 1;
      // A single character wider than maxWidth stays on its line, so no empty piece is split off.
      if (line.size() > 1 && GetTextWidth(eC_String(Utf8(line))) > maxWidth) {
        // At one unit per character and maxWidth 4, "ab cd" gives "ab" and "cd", dropping the
        // blank. A leading blank is no break point.
        if (lastBlank != std::u32string::npos && lastBlank > 0) {
          lines.emplace_back(Utf8(line.substr(0, lastBlank)));
          line = line.substr(lastBlank + 1);
        } else {
          lines.emplace_back(Utf8(line.substr(0, line.size() - 1)));
          line = line.substr(line.size() - 1);
        }
        // The old index could lie past the shortened line's end, where substr throws.
        lastBlank = line.find_last_of(U' ');
      }
    }
    lines.emplace_back(Utf8(line));
  }
  return lines;
}
