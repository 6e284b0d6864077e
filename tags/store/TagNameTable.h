#pragma once
// The composed names of structured and array tags. The project stores them
// as a table of name nodes, each naming one level and pointing to its
// parent; the full name is the parents' names joined by ".", the node's
// own name and, for an array element, its index in brackets.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Value;

namespace KPN {
namespace Utility {
class FileStream;
}
}  // namespace KPN

class TagNameTable {
 public:
  struct Node {
    std::int32_t arrayIndex;
    std::int32_t nameTextId;  // -1: no name
    std::uint32_t parent;     // not below the node count: no parent
  };
  static constexpr std::size_t NodeSize = 12;

  // The project's text of a text id, valid while the table is used.
  using TextSource = std::function<std::string_view(std::int32_t textId)>;

  explicit TagNameTable(TextSource texts = TextSource()) : m_texts(std::move(texts)) {}

  // Count 0: true without touching the stream. Otherwise reads count
  // nodes at the offset; false when they cannot all be read.
  bool Load(KPN::Utility::FileStream& stream, std::uint32_t offset, std::uint16_t count);
  void SetNodes(std::vector<Node> nodes) { m_nodes = std::move(nodes); }
  std::size_t GetNodeCount() const { return m_nodes.size(); }

  std::string_view GetName(std::int32_t node) const;
  // The ancestors' names, outermost first, each followed by "."; unnamed
  // ancestors add nothing. A corrupt table whose parents form a cycle is
  // walked at most once per node.
  std::string GetParentPath(std::int32_t node) const;
  std::string GetIndexText(bool isArrayElement, std::int32_t node) const;
  // All three together; empty for node -1.
  std::string GetFullName(std::int32_t node, bool isArrayElement) const;
  // The full name of a tag: its value header carries the node index
  // (-1: no name) and the flag that marks an array element. Everything
  // that shows a tag's name goes through here.
  std::string GetFullName(const Value& value) const;

  // The process's table: the runtime environment facade installs the one
  // it holds, and the project load fills it. Null when none is installed.
  static TagNameTable* Installed();
  static void Install(TagNameTable* table);

 private:
  // GetParentPath's text, appended to out, with room for extra more.
  void AppendParentPath(std::string& out, std::int32_t node, std::size_t extra) const;
  bool InRange(std::int32_t node) const { return node >= 0 && static_cast<std::size_t>(node) < m_nodes.size(); }

  std::vector<Node> m_nodes;
  TextSource m_texts;
};
