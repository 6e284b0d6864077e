#include "web/visu/VisuConfig.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace WebInterface {

namespace {

constexpr std::size_t kHeaderSize = 36;
constexpr std::uint32_t kMaxLength = 255;
// Far beyond any real table; keeps a wrong path from being read whole.
constexpr std::streamoff kMaxFileSize = 16 << 20;

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Bytes of a byte-order mark at the start, which positions do not count.
std::size_t BomLength(const std::vector<std::uint8_t>& b) {
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return 3;
  if (b.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) return 2;
  return 0;
}

}  // namespace

bool ReadVisuConfigBytes(const std::vector<std::uint8_t>& bytes, VisuConfigMap& entries) {
  const std::size_t base = BomLength(bytes);
  const std::size_t size = bytes.size() - base;
  const std::uint8_t* data = bytes.data() + base;
  std::set<std::size_t> visited;
  std::size_t position = 0;
  for (;;) {
    if (size < kHeaderSize || position > size - kHeaderSize) return false;
    const std::uint8_t* h = data + position;
    const std::uint32_t next = U32(h);
    const std::uint32_t nameLength = U32(h + 4), groupLength = U32(h + 8), keyLength = U32(h + 12);
    if (nameLength > kMaxLength || groupLength > kMaxLength || keyLength > kMaxLength) return false;
    const std::size_t end = position + kHeaderSize + nameLength + groupLength + keyLength;
    if (end > size) return false;
    const char* text = reinterpret_cast<const char*>(h + kHeaderSize);
    const std::string key(text + nameLength + groupLength, keyLength);
    VisuConfigEntry& entry = entries[key];
    entry.name.assign(text, nameLength);
    entry.group.assign(text + nameLength, groupLength);
    entry.urlKey = key;
    std::memcpy(entry.digest.data(), h + 16, entry.digest.size());
    entry.requiresLogin = false;
    for (std::uint8_t b : entry.digest)
      if (b != 0) entry.requiresLogin = true;
    visited.insert(position);
    if (next == 0) return true;
    // Records may lie in any order, but the chain must not come back to
    // one already read nor point into the record it leaves.
    if (visited.count(next) != 0 || (next > position && next < end)) return false;
    position = next;
  }
}

bool ReadVisuConfig(std::string& path, VisuConfigMap& entries) {
  const std::string file = std::move(path);
  path.clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  if (length < 0 || length > kMaxFileSize) return false;
  in.seekg(0, std::ios::beg);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  if (length > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), length)) return false;
  return ReadVisuConfigBytes(bytes, entries);
}

}  // namespace WebInterface
