/*
 * Translates data objects to tag ids and their values to raw bytes, and stores such bytes back
 * into data objects. Two visitors convert by value type, with overloads for the types
 * KAVENO_DATAMODEL_TYPES lists, so both have to agree on the layout of each type. Outgoing values
 * pass through SerializeValues and SerializeData. Incoming ones go from ApplySerializedValues to
 * ReceiveData, which holds the object's lock while DeserializeData, which takes no lock itself,
 * stores them.
 */
#include "project/rpc/TagValueTransfer.h"

#include "platform/comm/DataModel/Data.h"
#include "platform/comm/DataModel/VisitorAbs.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Utf8Text.h"

#include <cstring>
#include <mutex>
#include <type_traits>

namespace Tag {
namespace Rpc {

namespace {

// Copies the value's memory in host byte order: on a little-endian machine a 32-bit 1 becomes 01
// 00 00 00.
template <class T>
void AppendBytes(std::vector<unsigned char>& out, T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

class SerializingVisitor : public DataModel::VisitorAbs {
 public:
  explicit SerializingVisitor(std::vector<unsigned char>& out) : m_out(out) {}
#define KAVENO_SERIALIZE(T)                                                       \
  void Visit(const DataModel::Data<T>& data) override { Write(data.GetValue()); } \
  void Visit(DataModel::Data<T>& data) override { Write(data.GetValue()); }
  KAVENO_DATAMODEL_TYPES(KAVENO_SERIALIZE)
#undef KAVENO_SERIALIZE

 private:
  // The plain overloads win over the template below on an exact match, which keeps strings and
  // durations from being copied as raw memory.
  void Write(bool v) { m_out.push_back(v ? 1 : 0); }
  // Neither length nor terminator is written; the size of the byte vector carries the length.
  void Write(const DataModel::String& s) { m_out.insert(m_out.end(), s.GetText().begin(), s.GetText().end()); }
  void Write(const DataModel::Duration& d) { AppendBytes(m_out, d.milliseconds); }
  template <class T>
  void Write(T v) {
    AppendBytes(m_out, v);
  }

  std::vector<unsigned char>& m_out;
};

class DeserializingVisitor : public DataModel::VisitorAbs {
 public:
  // Only a reference is kept, so the bytes must outlive the visitor.
  explicit DeserializingVisitor(const std::vector<unsigned char>& bytes) : m_bytes(bytes) {}
// A const object cannot be stored into, so its overload does nothing.
#define KAVENO_DESERIALIZE(T)                       \
  void Visit(const DataModel::Data<T>&) override {} \
  void Visit(DataModel::Data<T>& data) override { Store(data); }
  KAVENO_DATAMODEL_TYPES(KAVENO_DESERIALIZE)
#undef KAVENO_DESERIALIZE

 private:
  template <class T>
  void Store(DataModel::Data<T>& data) {
    if (data.IsRestrictedAccess()) return;
    // The null pointer only selects the Convert overload for T and is never dereferenced.
    data.SetValue(Convert(data, static_cast<T*>(nullptr)));
  }
  template <class T>
  T Convert(DataModel::Data<T>&, T*) {
    T value = T();
    // Too few bytes give a zero value, not a partly filled one, and surplus bytes are ignored: two
    // bytes for a 32-bit number store 0.
    if (m_bytes.size() >= sizeof(T)) std::memcpy(&value, m_bytes.data(), sizeof(T));
    return value;
  }
  bool Convert(DataModel::Data<bool>&, bool*) { return !m_bytes.empty() && m_bytes[0] != 0; }
  DataModel::Duration Convert(DataModel::Data<DataModel::Duration>& data, DataModel::Duration*) {
    // Starts from the current value so that only the milliseconds are replaced.
    DataModel::Duration d = data.GetValue();
    std::int64_t ms = 0;
    if (m_bytes.size() >= sizeof ms) std::memcpy(&ms, m_bytes.data(), sizeof ms);
    d.milliseconds = ms;
    return d;
  }
  DataModel::String Convert(DataModel::Data<DataModel::String>& data, DataModel::String*) {
    // Zero bytes at the end are padding to this side and are cut off: the hex bytes 41 42 00 00
    // give "AB". Zeros inside the text stay at this step.
    std::string text(m_bytes.begin(), m_bytes.end());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    KPN::Utility::ValidateUtf8(text, true);
    // The text is assigned to a copy of the current string, so anything else that the assignment
    // leaves alone is kept.
    DataModel::String s = data.GetValue();
    s = text;
    return s;
  }

  const std::vector<unsigned char>& m_bytes;
};

}  // namespace

bool EvaluateTagId(const IdMapping& mapping, DataModel::DataAbs* data, TagDataPairs& out) {
  // An unset mapping function counts as an unknown object and raises the same message.
  const std::pair<bool, std::uint32_t> id = mapping.toTagId ? mapping.toTagId(data) : std::make_pair(false, 0u);
  if (!id.first) {
    SystemMessage::Error("tags: Cannot evaluate tag id", SystemMessage::ActionContinue);
    return false;
  }
  out.emplace_back(id.second, data);
  return true;
}

void EvaluateTagIds(const IdMapping& mapping, const kq::Core::DataList& data, std::vector<std::uint32_t>& ids) {
  ids.reserve(ids.size() + data.size());
  // Grows only when an id was found, so back() is the pair just added.
  TagDataPairs pairs;
  for (DataModel::DataAbs* d : data)
    if (EvaluateTagId(mapping, d, pairs)) ids.push_back(pairs.back().first);
}

std::vector<unsigned char> SerializeData(const DataModel::DataAbs& data) {
  std::vector<unsigned char> bytes;
  SerializingVisitor visitor(bytes);
  data.Accept(visitor);
  return bytes;
}

void SerializeValues(const TagDataPairs& pairs, std::vector<SerializedValue>& out) {
  for (const auto& pair : pairs) {
    SerializedValue value;
    value.tagId = pair.first;
    // A null object still yields an entry, with no bytes, so the output keeps one entry per pair.
    if (pair.second) value.bytes = SerializeData(*pair.second);
    out.push_back(std::move(value));
  }
}

void DeserializeData(DataModel::DataAbs& data, const std::vector<unsigned char>& bytes) {
  DeserializingVisitor visitor(bytes);
  data.Accept(visitor);
}

bool ReceiveData(DataModel::DataAbs& data, const std::vector<unsigned char>& bytes) {
  // Under the lock, so that a store of this process (which marks the
  // object as written under the same lock) is either before the check or
  // after the stored value.
  std::lock_guard<DataModel::DataLock> lock(data.GetLock());
  if (data.DeferWhileBusy()) return false;
  DeserializeData(data, bytes);
  return true;
}

void ApplySerializedValues(std::vector<SerializedValue>::const_iterator first,
                           std::vector<SerializedValue>::const_iterator last, const IdMapping& mapping) {
  for (; first != last; ++first) {
    // An unset toData is treated like an unknown id.
    DataModel::DataAbs* data = mapping.toData ? mapping.toData(first->tagId) : nullptr;
    if (!data) throw InvalidTagID();
    // The result is not used: a value that is deferred does not hold up those after it.
    ReceiveData(*data, first->bytes);
  }
}

}  // namespace Rpc
}  // namespace Tag
