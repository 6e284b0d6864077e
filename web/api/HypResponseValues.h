#pragma once
// The values and types replies of the hyp WebSocket protocol: collects
// (hyp tag id, value) pairs and writes them big-endian, a 4-byte header
// (kind, count), the ids, then each value by its wire type (values message)
// or each wire type code (types message).

#include <cstdint>
#include <string>
#include <vector>

class Value;

namespace WebInterface {

// The code of a value kind on the wire.
enum HypWireType : std::uint32_t {
  HypNoValue = 0,
  HypBool = 1,
  HypInt8 = 2,
  HypUInt8 = 3,
  HypInt16 = 4,
  HypUInt16 = 5,
  HypInt32 = 6,
  HypUInt32 = 7,
  HypFloat = 8,
  HypString = 9,
  HypBit = 10,
  HypDouble = 11,
  HypInt64 = 12,
  HypUInt64 = 13,
};

// The wire type of a value; HypNoValue for null and kinds without one.
HypWireType WireTypeOf(const Value* value);

class HypResponseValues {
 public:
  static constexpr std::uint16_t ValuesKind = 2;
  static constexpr std::uint16_t TypesKind = 3;
  // The count field is 16 bits wide.
  static constexpr std::size_t MaxEntriesPerMessage = 0xFFFF;

  using Message = std::vector<std::uint8_t>;

  // The callback of HypTagTree::GetValues. A text is taken now, so that
  // the size counted here is the size written.
  void AddValue(std::uint32_t id, const Value* value);

  // The values message (types false) or the types message (true): one
  // message per 65535 entries, at least one (an empty reply is a message
  // too).
  std::vector<Message> Serialize(bool types) const;

  std::size_t Size() const { return m_entries.size(); }
  bool Empty() const { return m_entries.empty(); }

 private:
  struct Entry {
    std::uint32_t id;
    // The id and the value's bytes, strings padded to 4 bytes.
    std::uint32_t size;
    const Value* value;
    HypWireType type;
    std::string text;
  };
  Message SerializeRange(bool types, std::size_t first, std::size_t count) const;

  std::vector<Entry> m_entries;
};

}  // namespace WebInterface
