/*
 * Builds, checks and repairs the fixed-width, tab-ended cells of a recipe line, and compares
 * names. Widths count UTF-16 units while the strings hold UTF-8, so measuring goes by lead bytes
 * and skips continuation bytes. RecipeLineStatus sorts a line by its length, layout and tabs, and
 * ReformatRecipeLine rebuilds one to the given widths. The functions share no state.
 */
#include "recipe/RecipeCells.h"
#include "platform/comm/DataModel/DataAbs.h"

#include <cstdio>
#include <cstdlib>

namespace Recipe {

namespace {
// A character of four UTF-8 bytes takes a surrogate pair in UTF-16, a shorter one a single unit.
std::size_t CharUnits(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t Utf16Units(const std::string& text) {
  std::size_t units = 0;
  for (unsigned char c : text)
    if (!IsContinuation(c)) units += CharUnits(c);
  return units;
}

std::string CutToUnits(const std::string& text, std::size_t units) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsContinuation(c)) continue;
    // The cut falls on a lead byte, so the result can be shorter than asked: a letter and a
    // four-byte character cut to 2 units leave only the letter, as 1 + 2 exceeds 2.
    if (used + CharUnits(c) > units) return text.substr(0, i);
    used += CharUnits(c);
  }
  return text;
}

std::string BlankControlBreaks(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string PadRight(const std::string& text, std::size_t width) {
  const std::size_t units = Utf16Units(text);
  return units >= width ? text : text + std::string(width - units, ' ');
}

std::string PadLeft(const std::string& text, std::size_t width) {
  const std::size_t units = Utf16Units(text);
  return units >= width ? text : std::string(width - units, ' ') + text;
}

// The widths leave room for the sign and all digits: -32768 takes 6, and a float such as
// -1.0000000e+38 takes 14.
std::uint32_t NumericCellWidth(int dataType) {
  switch (dataType) {
    case DataModel::TypeBool: return 1;
    case DataModel::TypeInt8:
    case DataModel::TypeUInt8: return 4;
    case DataModel::TypeInt16:
    case DataModel::TypeUInt16: return 6;
    case DataModel::TypeInt32:
    case DataModel::TypeUInt32: return 11;
    case DataModel::TypeInt64:
    case DataModel::TypeUInt64: return 21;
    case DataModel::TypeFloat: return 14;
    case DataModel::TypeDouble: return 25;
    default: return 1;
  }
}

// 1.5 becomes 1.5000000e+00 as a float and 1.50000000000000000e+000 otherwise.
std::string FormatFloatCell(double value, int dataType) {
  const bool isFloat = dataType == 11;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", isFloat ? 7 : 17, value);
  std::string text = buffer;
  // The C library prints at least two exponent digits; the file keeps
  // three, and floats drop the first again when it is a padding zero.
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;  // inf, nan
  std::string digits = text.substr(e + 2);
  while (digits.size() < 3) digits.insert(0, "0");
  if (isFloat && digits.size() >= 3 && digits[0] == '0') digits.erase(0, 1);
  return text.substr(0, e + 2) + digits;
}

std::string StripSpaces(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool CheckLineLayout(const std::string& line, const std::vector<std::uint32_t>& widths) {
  std::size_t pos = 0;
  for (std::uint32_t width : widths) {
    std::size_t units = 0;
    while (units < width && pos < line.size()) {
      const unsigned char c = static_cast<unsigned char>(line[pos]);
      units += CharUnits(c);
      ++pos;
      while (pos < line.size() && IsContinuation(static_cast<unsigned char>(line[pos]))) ++pos;
    }
    // A four-byte character across a cell's edge overshoots the width and fails here. Text behind
    // the last cell is not looked at.
    if (units != width || pos >= line.size() || line[pos] != '\t') return false;
    ++pos;
  }
  return true;
}

std::string ReformatRecipeLine(const std::vector<std::uint32_t>& widths, const std::string& line, bool closing) {
  std::string out;
  if (widths.empty()) return out;
  std::size_t column = 0;
  std::size_t width = widths[0];
  std::size_t cellUnits = 0;
  const std::size_t n = line.size() + (closing ? 1 : 0);
  std::size_t i = 0;
  while (i < n) {
    // One whole character at a time, so a cut never splits one.
    std::size_t length = 1;
    while (i + length < line.size() && IsContinuation(static_cast<unsigned char>(line[i + length]))) ++length;
    // With closing, a step past the line's end stands in for the missing tab. Without it, the
    // line's own last character is taken as the tab, whatever it is.
    const bool last = i + length >= n;
    const char c = last ? '\t' : line[i];
    bool close = false;
    if (c == '\t') {
      if (cellUnits < width) out.append(width - cellUnits, ' ');
      close = true;
    } else if (cellUnits + CharUnits(static_cast<unsigned char>(c)) <= width) {
      out.append(line, i, length);
      cellUnits += CharUnits(static_cast<unsigned char>(c));
    } else {
      // The rest of an overlong cell is dropped up to its tab: with widths 3 and 2, "abcdef\tx\t"
      // becomes "abc\tx \t".
      const std::size_t tab = line.find('\t', i);
      if (tab != std::string::npos) {
        i = tab;
        length = 1;
      }
      close = true;
    }
    if (close) {
      out += '\t';
      if (++column >= widths.size()) return out;
      width = widths[column];
      cellUnits = 0;
    }
    i += length;
  }
  return out;
}

int RecipeLineStatus(const std::string& line, std::size_t expectedUnits, const std::vector<std::uint32_t>& widths,
                     std::size_t elementCount) {
  // At the expected length the layout alone decides between 1 and 0. At other lengths the tabs
  // decide: for 3 elements, 5 tabs give 2, and 4 tabs with text behind the last give 3.
  if (Utf16Units(line) == expectedUnits) return CheckLineLayout(line, widths) ? 1 : 0;
  std::size_t tabs = 0;
  for (char c : line) tabs += c == '\t';
  if (tabs == elementCount + 2) return 2;
  if (tabs == elementCount + 1 && !line.empty() && line.back() != '\t') return 3;
  return 0;
}

std::string AsciiLower(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool NamesEqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

bool NamesMatchByPrefix(const std::string& reference, const std::string& active) {
  // Shorter references would make substr(2) throw. The first two bytes are skipped unseen, so
  // "xxPump" matches both "pump" and "Line.Pump".
  if (reference.size() < 2) return false;
  const std::size_t dot = active.find('.');
  const std::string tail = dot == std::string::npos ? active : active.substr(dot + 1);
  return NamesEqualIgnoringCase(reference.substr(2), tail);
}

}  // namespace Recipe
