#include "web/mqtt/MqttIncomingJson.h"

#include "project/values/Value.h"

#include <rapidjson/pointer.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace WebInterface {

namespace {

using KPN::DeSer::MqttConstraintOperator;
using KPN::DeSer::MqttDataKind;

template <class T>
bool Compare(MqttConstraintOperator op, const T& left, const T& right) {
  switch (op) {
    case MqttConstraintOperator::Equal: return left == right;
    case MqttConstraintOperator::NotEqual: return left != right;
    case MqttConstraintOperator::Greater: return left > right;
    case MqttConstraintOperator::GreaterOrEqual: return left >= right;
    case MqttConstraintOperator::Less: return left < right;
    case MqttConstraintOperator::LessOrEqual: return left <= right;
    case MqttConstraintOperator::None: break;
  }
  return false;
}

// Byte order of the common length first, then the shorter is smaller.
int CompareBytes(const char* a, std::size_t aLength, const char* b, std::size_t bLength) {
  const int c = std::memcmp(a, b, std::min(aLength, bLength));
  if (c != 0) return c;
  return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

std::uint64_t Bits(const KPN::DeSer::MqttConstraint& data) { return std::uint64_t(data.high) << 32 | data.low; }

bool IsUnsignedTag(const Value& tag) {
  // Bool tags and alarm bits compare as 0 and 1, like unsigned numbers.
  return !tag.IsFloatingPoint() && !tag.IsSigned() && (tag.IsNumeric() || tag.IsBool());
}

// A JSON true or false against a reference that is true when it is 1.
template <class T>
bool CompareBool(MqttConstraintOperator op, const rapidjson::Value& received, T reference) {
  return Compare<int>(op, received.IsTrue() ? 1 : 0, reference == T(1) ? 1 : 0);
}

}  // namespace

namespace {
// What a pool takes from its base at a time once its room is full.
constexpr std::size_t kChunk = 64 * 1024;
}  // namespace

MqttJsonContext::MqttJsonContext(const void* payload, std::size_t length)
    : m_payload(static_cast<const char*>(payload)),
      m_length(length),
      m_allocator(m_room, sizeof m_room, kChunk, &m_base),
      m_parseAllocator(m_parseRoom, sizeof m_parseRoom, kChunk, &m_base),
      m_document(&m_allocator, 256, &m_parseAllocator) {}

MqttJsonContext::~MqttJsonContext() = default;

namespace {

// The deepest nesting the recursive parse is given: its stack use stays
// small whatever the payload.
constexpr int kRecursiveNesting = 32;

// Whether no object or array of the text nests deeper than the limit,
// counted as the parser counts them: brackets within strings (escapes
// included) do not count. A text that is no JSON may be counted wrongly
// only past the point where the parser stops at its fault.
bool NestsAtMost(const char* text, std::size_t length, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > limit) return false;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

}  // namespace

const rapidjson::Value* MqttJsonContext::Parse() {
  if (!m_parsed) {
    m_parsed = true;
    const char* text = m_payload ? m_payload : "";
    const std::size_t length = m_payload ? m_length : 0;
    // The nesting of a received payload must not decide how deep this
    // thread's stack goes: a deeply nested one is parsed iteratively, the
    // common shallow one by the faster recursive parse.
    if (NestsAtMost(text, length, kRecursiveNesting))
      m_document.Parse(text, length);
    else
      m_document.Parse<rapidjson::kParseIterativeFlag>(text, length);
    m_valid = !m_document.HasParseError();
  }
  return m_valid ? &m_document : nullptr;
}

const rapidjson::Value* MqttJsonContext::Lookup(const std::string& path) {
  const rapidjson::Value* document = Parse();
  if (!document) return nullptr;
  for (const auto& known : m_lookups)
    if (known.first == path) return known.second;
  // The pointer's tokens in room of the stack, as most pointers are short;
  // aligned, as the pool keeps its chunk's header at the start of it.
  alignas(std::max_align_t) char room[512];
  rapidjson::MemoryPoolAllocator<> allocator(room, sizeof room);
  const rapidjson::GenericPointer<rapidjson::Value, rapidjson::MemoryPoolAllocator<>> pointer(path.data(), path.size(),
                                                                                              &allocator);
  const rapidjson::Value* value = pointer.IsValid() ? pointer.Get(*document) : nullptr;
  m_lookups.emplace_back(path, value);
  return value;
}

const rapidjson::Value* MqttJsonContext::Lookup(const rapidjson::Pointer& pointer) {
  const rapidjson::Value* document = Parse();
  return document && pointer.IsValid() ? pointer.Get(*document) : nullptr;
}

MqttMessageInPaths::MqttMessageInPaths(const KPN::DeSer::MqttMessageIn& message) {
  m_pointers.reserve(message.pairs.size());
  for (const auto& pair : message.pairs) m_pointers.emplace_back(pair.path.data(), pair.path.size());
}

bool MqttConstraintJSON::Evaluate(const rapidjson::Value* received) const {
  const MqttDataKind kind = m_data.kind;
  const Value* tag = m_data.tag;
  if (kind == MqttDataKind::Tag && !tag) return false;
  const MqttConstraintOperator op = m_data.op;

  if (op == MqttConstraintOperator::None) {
    const bool expected = kind == MqttDataKind::Tag ? tag->AsBool() : std::int64_t(Bits(m_data)) == 1;
    return (received != nullptr) == expected;
  }
  if (!received) return false;

  const bool fromTag = kind == MqttDataKind::Tag;
  if (kind == MqttDataKind::Text || (fromTag && tag->IsString())) {
    if (!received->IsString()) return false;
    const std::string reference = fromTag ? tag->ToString() : m_data.text;
    const int c = CompareBytes(received->GetString(), received->GetStringLength(), reference.data(), reference.size());
    return Compare(op, c, 0);
  }
  if (kind == MqttDataKind::Double || (fromTag && tag->IsFloatingPoint())) {
    if (!received->IsDouble()) return false;
    double reference = 0;
    if (fromTag) {
      reference = tag->AsDouble();
    } else {
      const std::uint64_t bits = Bits(m_data);
      std::memcpy(&reference, &bits, sizeof reference);
    }
    return Compare(op, received->GetDouble(), reference);
  }
  if (kind == MqttDataKind::Int64 || (fromTag && tag->IsNumeric() && tag->IsSigned())) {
    const std::int64_t reference = fromTag ? tag->AsInt64() : std::int64_t(Bits(m_data));
    if (received->IsInt64()) return Compare(op, received->GetInt64(), reference);
    if (received->IsBool()) return CompareBool(op, *received, reference);
    return false;
  }
  if (kind == MqttDataKind::UInt64 || (fromTag && IsUnsignedTag(*tag))) {
    const std::uint64_t reference = fromTag ? tag->AsUInt64() : Bits(m_data);
    if (received->IsUint64()) return Compare(op, received->GetUint64(), reference);
    if (received->IsBool()) return CompareBool(op, *received, reference);
    return false;
  }
  return false;
}

namespace {

bool Apply(const KPN::DeSer::MqttMessageIn& message, const MqttMessageInPaths* paths, MqttJsonContext& context,
           const MqttTagWriter& write) {
  if (!context.Parse()) return false;
  if (paths && paths->size() != message.pairs.size()) paths = nullptr;
  boost::container::small_vector<std::pair<const rapidjson::Value*, std::int32_t>, 8> accepted;
  for (std::size_t i = 0; i < message.pairs.size(); ++i) {
    const auto& pair = message.pairs[i];
    const rapidjson::Value* received = paths ? context.Lookup((*paths)[i]) : context.Lookup(pair.path);
    for (const auto& constraint : pair.constraints) {
      if (MqttConstraintJSON(constraint).Evaluate(received)) continue;
      if (constraint.rejectMessage) return false;
      received = nullptr;
    }
    if (received && pair.tagId != 0xFFFFFFFF) accepted.emplace_back(received, std::int32_t(pair.tagId));
  }
  if (write)
    for (const auto& value : accepted) write(*value.first, value.second);
  return true;
}

}  // namespace

bool ApplyMqttMessageIn(const KPN::DeSer::MqttMessageIn& message, MqttJsonContext& context,
                        const MqttTagWriter& write) {
  return Apply(message, nullptr, context, write);
}

bool ApplyMqttMessageIn(const KPN::DeSer::MqttMessageIn& message, const MqttMessageInPaths& paths,
                        MqttJsonContext& context, const MqttTagWriter& write) {
  return Apply(message, &paths, context, write);
}

}  // namespace WebInterface
