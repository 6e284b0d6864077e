#pragma once
// Cell texts of the fixed-width recipe data file: widths counted in UTF-16
// units (the file's unit), padding, the floating-point form with its
// three-digit exponent, the line layout check and re-padding of a line to
// other widths, and the name rules that match elements between layouts.

#include <cstdint>
#include <string>
#include <vector>

namespace Recipe {

// UTF-16 units of a UTF-8 text.
std::size_t Utf16Units(const std::string& text);
// Cut to at most units UTF-16 units, never inside a character.
std::string CutToUnits(const std::string& text, std::size_t units);
// TAB, CR and LF would break the fixed-width line: they become blanks.
std::string BlankControlBreaks(const std::string& text);
// Padded with spaces to width units (a longer text stays as it is).
std::string PadRight(const std::string& text, std::size_t width);
std::string PadLeft(const std::string& text, std::size_t width);

// Data width of a numeric cell by data type code.
std::uint32_t NumericCellWidth(int dataType);
// "1.2345680e+03" for a float (DataModel::TypeFloat), 17 digits and a three-digit
// exponent for a double; not padded.
std::string FormatFloatCell(double value, int dataType);
// Strips spaces on both sides.
std::string StripSpaces(const std::string& text);

// After each width (UTF-16 units) the next character must be a TAB.
bool CheckLineLayout(const std::string& line, const std::vector<std::uint32_t>& widths);
// Re-pads the cells of line to widths; closing adds the missing TAB after
// the last cell.
std::string ReformatRecipeLine(const std::vector<std::uint32_t>& widths, const std::string& line, bool closing);

// How a stored line fits a layout: 1 exactly (length and TABs), 2 as many
// cells as the layout has columns (elementCount + 2 TABs) but other widths,
// 3 one closing TAB missing, 0 not at all. expectedUnits is without CR LF.
int RecipeLineStatus(const std::string& line, std::size_t expectedUnits, const std::vector<std::uint32_t>& widths,
                     std::size_t elementCount);

// ASCII letters lower-cased; other bytes as they are.
std::string AsciiLower(const std::string& text);
bool NamesEqualIgnoringCase(const std::string& a, const std::string& b);
// A reference name and an active name of an older layout match when the
// reference name without its first two characters equals the active name's
// part after its first ".".
bool NamesMatchByPrefix(const std::string& reference, const std::string& active);

}  // namespace Recipe
