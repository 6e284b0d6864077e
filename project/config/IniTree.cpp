/*
 * Turns INI text into a property tree and back, and turns the text of single values into numbers,
 * booleans and lists. The tree holds text only, so types are applied at each read. The parsers
 * share ReadNumber and OnlySpaceFrom and accept a value only as a whole, returning nothing
 * otherwise so that the caller can choose a fallback. The list functions share ForEachWord.
 */
#include "project/config/IniTree.h"

#include <cctype>
#include <climits>

#include <boost/property_tree/ini_parser.hpp>

namespace Config {

bool ReadIni(std::istream& in, Tree& tree) {
  try {
    // Parsing goes into a local tree that is swapped in only after success, so an error halfway
    // leaves the caller's tree as it was.
    Tree parsed;
    boost::property_tree::ini_parser::read_ini(in, parsed);
    tree.swap(parsed);
    return true;
  } catch (const boost::property_tree::ini_parser_error&) {
    return false;
  }
}

bool WriteIni(std::ostream& out, const Tree& tree) {
  try {
    boost::property_tree::ini_parser::write_ini(out, tree);
    // A tree the INI form cannot hold, such as one nested too deeply, makes write_ini throw; a
    // failed stream is caught by this test.
    return static_cast<bool>(out);
  } catch (const std::exception&) {
    return false;
  }
}

// A key that is present with no value gives an empty text, not nullopt.
std::optional<std::string> GetText(const Tree& tree, const std::string& key) {
  boost::optional<const Tree&> child = tree.get_child_optional(key);
  if (!child) return std::nullopt;
  return child->data();
}

namespace {

// The cast is needed because isspace is undefined for negative char values, which bytes above 127
// can be.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads an optionally signed decimal number at pos (white space before it is
// skipped); pos ends behind the digits.
bool ReadNumber(const std::string& text, size_t& pos, long long& value, bool allowSign) {
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    // A plus sign is accepted in both modes; without allowSign even "-0" is refused.
    if (!allowSign && text[pos] == '-') return false;
    negative = text[pos] == '-';
    ++pos;
  }
  size_t start = pos;
  long long v = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    v = v * 10 + (text[pos] - '0');
    // Resetting to 2^32 on each further digit keeps v from overflowing however long the number is,
    // and still above every accepted range.
    if (v > 0xFFFFFFFFLL) v = 0x100000000LL;  // keeps growing numbers out of range
    ++pos;
  }
  if (pos == start) return false;
  value = negative ? -v : v;
  return true;
}

bool OnlySpaceFrom(const std::string& text, size_t pos) {
  for (; pos < text.size(); ++pos)
    if (!IsSpace(text[pos])) return false;
  return true;
}

}  // namespace

// "12 " gives 12, while "12ms", "-1" and "4294967296" give nothing.
std::optional<uint32_t> ParseUnsigned(const std::string& text) {
  size_t pos = 0;
  long long v = 0;
  if (!ReadNumber(text, pos, v, false) || !OnlySpaceFrom(text, pos)) return std::nullopt;
  if (v < 0 || v > 0xFFFFFFFFLL) return std::nullopt;
  return static_cast<uint32_t>(v);
}

std::optional<bool> ParseBool(const std::string& text) {
  size_t pos = 0;
  long long v = 0;
  if (ReadNumber(text, pos, v, false)) {
    // A text that starts with a number is decided here: "2" and "1x" fail without trying the
    // words.
    if (OnlySpaceFrom(text, pos) && (v == 0 || v == 1)) return v == 1;
    return std::nullopt;
  }
  // ReadNumber may have moved pos past a sign. Without the reset "+true" would pass as true.
  pos = 0;
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  for (const char* word : {"true", "false"}) {
    std::string w(word);
    // The comparison is case-sensitive, so "True" is refused, as is "true1" because of what
    // follows the word.
    if (text.compare(pos, w.size(), w) == 0 && OnlySpaceFrom(text, pos + w.size())) return w == "true";
  }
  return std::nullopt;
}

std::optional<int16_t> ParseShort(const std::string& text) {
  size_t pos = 0;
  long long v = 0;
  if (!ReadNumber(text, pos, v, true) || !OnlySpaceFrom(text, pos)) return std::nullopt;
  if (v < INT16_MIN || v > INT16_MAX) return std::nullopt;
  return static_cast<int16_t>(v);
}

namespace {

// Calls `word` with each word of the text (split at white space, as a
// stream's >> splits it) until it returns false. Without a stream: the
// application state's lists are read at every load, and a stream's
// set-up costs more than the splitting.
template <typename F>
void ForEachWord(const std::string& text, F word) {
  size_t pos = 0;
  for (;;) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    // Tested after skipping white space, so trailing blanks produce no empty word.
    if (pos == text.size()) return;
    const size_t start = pos;
    while (pos < text.size() && !IsSpace(text[pos])) ++pos;
    if (!word(text.substr(start, pos - start))) return;
  }
}

}  // namespace

std::vector<uint32_t> ListPrefix(const std::string& text, uint32_t max) {
  std::vector<uint32_t> items;
  ForEachWord(text, [&](const std::string& word) {
    std::optional<uint32_t> v = ParseUnsigned(word);
    // An unusable word ends the list instead of being skipped, which would shift later entries: "3
    // 7 x 9" gives 3 and 7.
    if (!v || *v > max) return false;
    items.push_back(*v);
    return true;
  });
  return items;
}

std::optional<uint32_t> ListEntry(const std::string& text, size_t n, uint32_t max) {
  std::vector<uint32_t> items = ListPrefix(text, max);
  if (n >= items.size()) return std::nullopt;
  return items[n];
}

// Counts unreadable words too, so the result can exceed the size of ListPrefix: 3 against 1 for "3
// x 9".
size_t CountWords(const std::string& text) {
  size_t n = 0;
  ForEachWord(text, [&n](const std::string&) {
    ++n;
    return true;
  });
  return n;
}

std::string JoinList(const std::vector<uint32_t>& items) {
  std::string out;
  for (uint32_t v : items) {
    out += std::to_string(v);
    // The blank after the last entry is harmless on reading: "3 7 " splits into two words.
    out += ' ';
  }
  return out;
}

}  // namespace Config
