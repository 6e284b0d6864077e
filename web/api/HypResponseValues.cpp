/*
 * Collects tag ids with their values and turns them into big-endian binary messages. AddValue
 * fixes each entry's wire type and byte size; Serialize later cuts the entries into ranges, and
 * SerializeRange sizes one buffer per range and fills it through BigEndianWriter. Numbers are read
 * from the Value only while serializing, so the pointers handed to AddValue must stay valid until
 * then, whereas text is copied on adding.
 */
#include "web/api/HypResponseValues.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/BoolValue.h"
#include "project/values/Value.h"

#include <algorithm>
#include <cstring>

namespace WebInterface {

namespace {

// Writes at a moving position into a buffer that already has its full size. Nothing here checks
// bounds or grows the vector, so the caller must count the length beforehand.
class BigEndianWriter {
 public:
  explicit BigEndianWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
  void U16(std::uint16_t v) {
    m_out[m_at++] = std::uint8_t(v >> 8);
    m_out[m_at++] = std::uint8_t(v);
  }
  void U32(std::uint32_t v) {
    // High half first, so 0x12345678 goes out as 12 34 56 78 whatever the byte order of the host.
    U16(std::uint16_t(v >> 16));
    U16(std::uint16_t(v));
  }
  void U64(std::uint64_t v) {
    U32(std::uint32_t(v >> 32));
    U32(std::uint32_t(v));
  }
  void Bytes(const std::string& text) {
    std::memcpy(m_out.data() + m_at, text.data(), text.size());
    m_at += text.size();
  }

 private:
  std::vector<std::uint8_t>& m_out;
  std::size_t m_at = 0;
};

std::uint32_t FloatBits(float f) {
  // The bit pattern is copied, not the number converted: 1.0f gives 0x3F800000, where a cast would
  // give 1.
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

std::uint64_t DoubleBits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

void WriteValue(BigEndianWriter& out, HypWireType type, const Value& value, const std::string& text) {
  switch (type) {
    case HypBool:
    case HypBit:
    case HypInt8:
    case HypInt16:
    // Narrow signed kinds are widened to a full 32-bit word, so an Int8 of -1 goes out as FF FF FF
    // FF.
    case HypInt32: out.U32(std::uint32_t(value.GetInt32())); break;
    case HypUInt8:
    case HypUInt16:
    case HypUInt32: out.U32(value.GetUInt32()); break;
    case HypFloat: out.U32(FloatBits(value.AsFloat())); break;
    case HypDouble: out.U64(DoubleBits(value.AsDouble())); break;
    case HypInt64: out.U64(std::uint64_t(value.AsInt64())); break;
    case HypUInt64: out.U64(value.AsUInt64()); break;
    case HypString:
      out.U32(std::uint32_t(text.size()));
      out.Bytes(text);
      break;
    case HypNoValue: break;
  }
}

}  // namespace

HypWireType WireTypeOf(const Value* value) {
  switch (value ? value->GetDataType() : 0) {
    case BitValue::DataType: return HypBit;
    case DataModel::TypeBool: return HypBool;
    case DataModel::TypeInt8: return HypInt8;
    case DataModel::TypeInt16: return HypInt16;
    case DataModel::TypeInt32: return HypInt32;
    case DataModel::TypeInt64: return HypInt64;
    case DataModel::TypeUInt8: return HypUInt8;
    case DataModel::TypeUInt16: return HypUInt16;
    case DataModel::TypeUInt32: return HypUInt32;
    case DataModel::TypeUInt64: return HypUInt64;
    case DataModel::TypeFloat: return HypFloat;
    case DataModel::TypeDouble: return HypDouble;
    case DataModel::TypeString: return HypString;
    default: return HypNoValue;
  }
}

void HypResponseValues::AddValue(std::uint32_t id, const Value* value) {
  // 8 is four bytes of id plus a four-byte value; the 64-bit kinds below take 4 + 8 = 12.
  Entry entry{id, 8, value, WireTypeOf(value), std::string()};
  if (entry.type == HypDouble || entry.type == HypInt64 || entry.type == HypUInt64) {
    entry.size = 12;
  } else if (entry.type == HypString) {
    // Read once: the tag may change on another thread before the reply
    // is written.
    entry.text = value->ToString();
    // Id, length word and the text rounded up to a multiple of four: 5 characters count 8 + 8 =
    // 16, an empty text 8.
    entry.size = std::uint32_t(8 + (entry.text.size() + 3) / 4 * 4);
  }
  m_entries.push_back(std::move(entry));
}

std::vector<HypResponseValues::Message> HypResponseValues::Serialize(bool types) const {
  std::vector<Message> messages;
  std::size_t first = 0;
  // The body runs once even without entries, giving a message of count 0. With 70000 entries the
  // ranges are 65535 and 4465.
  do {
    const std::size_t count = std::min(MaxEntriesPerMessage, m_entries.size() - first);
    messages.push_back(SerializeRange(types, first, count));
    first += count;
  } while (first < m_entries.size());
  return messages;
}

HypResponseValues::Message HypResponseValues::SerializeRange(bool types, std::size_t first, std::size_t count) const {
  // Starts with the header, two 16-bit fields; a types entry is always 8 bytes, id and code.
  std::size_t length = 4;
  for (std::size_t i = first; i < first + count; ++i) length += types ? 8 : m_entries[i].size;
  Message message(length, 0);
  BigEndianWriter out(message);
  out.U16(types ? TypesKind : ValuesKind);
  // The cast loses nothing, as Serialize caps count at MaxEntriesPerMessage.
  out.U16(std::uint16_t(count));
  // All ids precede the first value, so both loops must keep the same order for a reader to pair
  // them.
  for (std::size_t i = first; i < first + count; ++i) out.U32(m_entries[i].id);
  for (std::size_t i = first; i < first + count; ++i) {
    const Entry& entry = m_entries[i];
    if (types)
      out.U32(entry.type);
    else if (entry.value)
      WriteValue(out, entry.type, *entry.value, entry.text);
  }
  return message;
}

}  // namespace WebInterface
