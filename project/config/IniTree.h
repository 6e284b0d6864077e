// The INI dialect shared by kdx.ini and the application-state file, and the
// typed reads of text values that both apply: whole-text decimal numbers,
// 0/1/true/false booleans and white-space separated lists.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>

namespace Config {

using Tree = boost::property_tree::ptree;

// Parses INI text into tree; false on any syntax error (tree unchanged).
bool ReadIni(std::istream& in, Tree& tree);
// Writes tree in the writer's form; false when the tree cannot be written.
bool WriteIni(std::ostream& out, const Tree& tree);

// The text at a dotted key, or nothing when the key is absent.
std::optional<std::string> GetText(const Tree& tree, const std::string& key);

// Decimal unsigned 32-bit number, leading white space skipped, only white
// space after it.
std::optional<uint32_t> ParseUnsigned(const std::string& text);
// A number 0 or 1, else one of the words "true" and "false".
std::optional<bool> ParseBool(const std::string& text);
// A decimal number within -32768..32767.
std::optional<int16_t> ParseShort(const std::string& text);

// Entry n of a white-space separated list whose items are read as unsigned
// numbers up to max; reading stops at the first item that is not such a
// number.
std::optional<uint32_t> ListEntry(const std::string& text, size_t n, uint32_t max);
// Every leading item that reads as an unsigned number up to max.
std::vector<uint32_t> ListPrefix(const std::string& text, uint32_t max);
// Number of white-space separated words.
size_t CountWords(const std::string& text);
// Entries written as the list writers write them: each followed by a blank.
std::string JoinList(const std::vector<uint32_t>& items);

}  // namespace Config
