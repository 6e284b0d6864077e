/*
 * Turns data objects into wire records and moves lists of them to and from the marshalling
 * classes. For sending, EncodeValues builds the records, SplitForSending cuts them into lists
 * whose counts fit, and each list is then sized and written. SerializedValuesSize and
 * WriteSerializedValues describe the same layout, so a change to one needs the same change in the
 * other and in ReadSerializedValues.
 */
#include "tags/rpc/SerializedValues.h"

#include "rpc/MarshallReader.h"
#include "rpc/MarshallWriter.h"
#include "utility/Log.h"

namespace Tag {
namespace Rpc {

std::size_t SerializedValuesSize(SerializedValues::const_iterator first, SerializedValues::const_iterator last) {
  // Values of 3 and 5 bytes give 2 + (4 + 2 + 3) + (4 + 2 + 5) = 22.
  std::size_t size = 2;
  for (; first != last; ++first) size += 4 + 2 + first->bytes.size();
  return size;
}

void WriteSerializedValues(Q2Q::detail::MarshallWriter& writer, SerializedValues::const_iterator first,
                           SerializedValues::const_iterator last) {
  writer.WriteCount(static_cast<std::size_t>(last - first));
  for (; first != last; ++first) {
    writer.Write32(first->tagId);
    writer.WriteCount(first->bytes.size());
    writer.WriteBytes(first->bytes);
  }
}

void ReadSerializedValues(Q2Q::detail::MarshallReader& reader, SerializedValues& out) {
  std::uint16_t count = 0;
  reader.Read16(count);
  // Records are appended, so those already in the list stay in front.
  out.reserve(out.size() + count);
  for (std::uint16_t i = 0; i < count; ++i) {
    SerializedValue value;
    reader.Read32(value.tagId);
    reader.ReadByteVector(value.bytes);
    out.push_back(std::move(value));
  }
}

std::vector<SerializedValues> SplitForSending(SerializedValues values) {
  std::vector<SerializedValues> lists;
  for (SerializedValue& value : values) {
    if (value.bytes.size() > MaxValueBytes) {
      KPN_LOG(kq::Logger::Log::Error, "tag")
          << "value of tag " << value.tagId << " too large to share (" << value.bytes.size() << " bytes)\n";
      continue;
    }
    // A list is opened only when a value needs it: no values give no lists, and 65536 give one of
    // 65535 and one of 1.
    if (lists.empty() || lists.back().size() == MaxListCount) lists.emplace_back();
    lists.back().push_back(std::move(value));
  }
  return lists;
}

bool EncodeValues(const IdMapping& mapping, const std::vector<const DataModel::DataAbs*>& data, SerializedValues& out) {
  TagDataPairs pairs;
  pairs.reserve(data.size());
  // Every id is resolved before anything is serialized, so a false return leaves the output list
  // untouched.
  for (const DataModel::DataAbs* d : data)
    if (!EvaluateTagId(mapping, const_cast<DataModel::DataAbs*>(d), pairs)) return false;
  SerializeValues(pairs, out);
  return true;
}

}  // namespace Rpc
}  // namespace Tag
