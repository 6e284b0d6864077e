#pragma once
// The debug printout of the tag sets after deserialization: every simple
// tag, every array with its elements and every structure with its members.
// It goes to the debugger output and, at level Debug, to the log channel
// "DeSer"; nothing is printed while the log output is closed.

#include <sstream>
#include <string>

namespace KPN {
namespace DeSer {
class StringMap;
namespace Tag {

struct TagSets;
struct TagEntry;

class TagSetPrinter {
 public:
  explicit TagSetPrinter(const StringMap& names) : m_names(names) {}
  void Print(const TagSets& sets);
  // The text alone.
  std::string Text(const TagSets& sets);

 private:
  void Line(const std::string& text);
  void WriteEntry(const TagEntry& entry);

  const StringMap& m_names;
  std::stringstream m_out;
  std::string m_indent;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
