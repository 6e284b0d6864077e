#include "tags/store/TagNameTable.h"

#include "project/values/Value.h"
#include "utility/FileStream.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <charconv>

namespace {
std::atomic<TagNameTable*> installed{nullptr};

std::int32_t ReadInt32(const unsigned char* bytes) {
  return static_cast<std::int32_t>(boost::endian::load_little_u32(bytes));
}
}  // namespace

bool TagNameTable::Load(KPN::Utility::FileStream& stream, std::uint32_t offset, std::uint16_t count) {
  if (count == 0) return true;
  // The file's bytes are read into a buffer that is not zeroed first;
  // each node is written once, from what was read.
  const std::size_t size = std::size_t(count) * NodeSize;
  const std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
  std::uint32_t read = 0;
  const bool ok =
      stream.Seek(offset) && stream.Read(bytes.get(), static_cast<std::uint32_t>(size), &read) && read == size;
  // What was read is kept, as in the file; the nodes not read are empty.
  const std::size_t whole = std::min<std::size_t>(count, std::min<std::size_t>(read, size) / NodeSize);
  m_nodes.clear();
  m_nodes.reserve(count);
  for (std::size_t i = 0; i < whole; ++i) {
    const unsigned char* at = bytes.get() + i * NodeSize;
    m_nodes.push_back(Node{ReadInt32(at), ReadInt32(at + 4), boost::endian::load_little_u32(at + 8)});
  }
  m_nodes.resize(count, Node{0, 0, 0});
  return ok;
}

std::string_view TagNameTable::GetName(std::int32_t node) const {
  if (!InRange(node) || m_nodes[node].nameTextId == -1 || !m_texts) return std::string_view();
  return m_texts(m_nodes[node].nameTextId);
}

std::string TagNameTable::GetParentPath(std::int32_t node) const {
  std::string path;
  AppendParentPath(path, node, 0);
  return path;
}

void TagNameTable::AppendParentPath(std::string& out, std::int32_t node, std::size_t extra) const {
  if (!InRange(node) || m_nodes[node].parent >= m_nodes.size()) return;
  // The named ancestors, innermost first; the path is composed once, in
  // a string sized for it, since every tag of a test run is named here.
  std::string_view m_inline[8];
  std::vector<std::string_view> more;
  std::size_t count = 0;
  std::size_t length = 0;
  std::uint32_t parent = m_nodes[node].parent;
  for (std::size_t steps = 0; parent < m_nodes.size() && steps < m_nodes.size(); ++steps) {
    const std::string_view name = GetName(static_cast<std::int32_t>(parent));
    if (!name.empty()) {
      if (count < 8) {
        m_inline[count] = name;
      } else {
        if (more.empty()) more.assign(m_inline, m_inline + 8);
        more.push_back(name);
      }
      ++count;
      length += name.size() + 1;
    }
    parent = m_nodes[parent].parent;
  }
  if (count == 0) return;
  const std::string_view* names = more.empty() ? m_inline : more.data();
  out.reserve(out.size() + length + extra);
  for (std::size_t i = count; i-- > 0;) out.append(names[i]).push_back('.');
}

std::string TagNameTable::GetIndexText(bool isArrayElement, std::int32_t node) const {
  if (!isArrayElement || !InRange(node)) return std::string();
  return "[" + std::to_string(m_nodes[node].arrayIndex) + "]";
}

std::string TagNameTable::GetFullName(std::int32_t node, bool isArrayElement) const {
  std::string name;
  if (node == -1) return name;
  // Built in one string: every tag of a test run is named through here.
  const std::string_view own = GetName(node);
  // Sized once for the path, the own name and an index of up to 11 digits.
  AppendParentPath(name, node, own.size() + (isArrayElement ? 13 : 0));
  name += own;
  if (isArrayElement && InRange(node)) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, m_nodes[node].arrayIndex).ptr;
    name.push_back('[');
    name.append(digits, end);
    name.push_back(']');
  }
  return name;
}

std::string TagNameTable::GetFullName(const Value& value) const {
  // Value flag `Value::FlagRecord0` marks an array element, whose index is shown.
  return GetFullName(value.GetRecordWord32(), value.HasFlag(Value::FlagRecord0));
}

TagNameTable* TagNameTable::Installed() { return installed.load(); }

void TagNameTable::Install(TagNameTable* table) { installed.store(table); }
