#pragma once
// Value lists on the wire: a 16-bit count, then per value its 32-bit tag id,
// a 16-bit byte count and the bytes.
#include "project/rpc/TagValueTransfer.h"

#include <cstddef>
#include <vector>

namespace Q2Q {
namespace detail {
class MarshallReader;
class MarshallWriter;
}  // namespace detail
}  // namespace Q2Q

namespace Tag {
namespace Rpc {

using SerializedValues = std::vector<SerializedValue>;

constexpr std::size_t MaxListCount = 0xFFFF;
constexpr std::size_t MaxValueBytes = 0xFFFF;

// Bytes the list takes on the wire, count included.
std::size_t SerializedValuesSize(SerializedValues::const_iterator first, SerializedValues::const_iterator last);
void WriteSerializedValues(Q2Q::detail::MarshallWriter& writer, SerializedValues::const_iterator first,
                           SerializedValues::const_iterator last);
void ReadSerializedValues(Q2Q::detail::MarshallReader& reader, SerializedValues& out);

// Drops every value whose bytes do not fit the 16-bit byte count (with a log
// line naming the tag) and cuts the rest into lists of at most MaxListCount
// values, so no count is ever truncated on the wire.
std::vector<SerializedValues> SplitForSending(SerializedValues values);

// The records of data objects, or false (with the message raised by the
// id evaluation) when one of them has no tag id.
bool EncodeValues(const IdMapping& mapping, const std::vector<const DataModel::DataAbs*>& data, SerializedValues& out);

}  // namespace Rpc
}  // namespace Tag
