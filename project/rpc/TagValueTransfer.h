#pragma once
// Tag values between runtime processes: data objects become tag ids and
// serialized values (tag id and raw little-endian bytes) and back.

#include "platform/comm/kq/Core/DataList.h"

#include <boost/function.hpp>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace DataModel {
class DataAbs;
}

namespace Tag {
namespace Rpc {

struct SerializedValue {
  std::uint32_t tagId = 0;
  std::vector<unsigned char> bytes;
};

// Between data objects and tag ids (the tag services' id mapper).
struct IdMapping {
  boost::function<std::pair<bool, std::uint32_t>(const DataModel::DataAbs*)> toTagId;
  boost::function<DataModel::DataAbs*(std::uint32_t)> toData;
};

class InvalidTagID : public std::runtime_error {
 public:
  InvalidTagID() : std::runtime_error("Invalid tag ID") {}
};

using TagDataPairs = std::vector<std::pair<std::uint32_t, DataModel::DataAbs*>>;

// Appends {id, data} and returns true when the mapping knows the data
// object; otherwise raises "tags: Cannot evaluate tag id".
bool EvaluateTagId(const IdMapping& mapping, DataModel::DataAbs* data, TagDataPairs& out);
// The ids of the data objects that have one, in order; each one without
// raises the message and is skipped.
void EvaluateTagIds(const IdMapping& mapping, const kq::Core::DataList& data, std::vector<std::uint32_t>& ids);
void SerializeValues(const TagDataPairs& pairs, std::vector<SerializedValue>& out);
// Stores each value into the data object of its id as ReceiveData does; an
// id without data object throws InvalidTagID (the values before it are
// applied).
void ApplySerializedValues(std::vector<SerializedValue>::const_iterator first,
                           std::vector<SerializedValue>::const_iterator last, const IdMapping& mapping);
// The bytes of one datum, as the serializing side writes them.
std::vector<unsigned char> SerializeData(const DataModel::DataAbs& data);
// Stores bytes into a data object unless its restricted-access flag is set.
void DeserializeData(DataModel::DataAbs& data, const std::vector<unsigned char>& bytes);
// Stores a value the other process sent, unless the data object is being
// written or restricted here: then it is left as it is and asked for again
// once it is free (DataAbs::DeferWhileBusy). Returns whether it was stored.
bool ReceiveData(DataModel::DataAbs& data, const std::vector<unsigned char>& bytes);

}  // namespace Rpc
}  // namespace Tag
