/*
 * Turns limit records into numeric values at once and into limits later. CreateLimitedValue picks
 * the C++ type from the type code, makes the value with its initial value and queues a TagDef for
 * it. PendingTagDefs::ApplyAll then goes through the queue and writes the limits, looking up
 * referenced tags in the store. The two steps are apart because a limit may name a tag that is
 * read after the limited one. A TagDef does not own its value, so the value must live until
 * ApplyAll has run.
 */
#include "project/tags/TagDef.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/tags/TagRecordType.h"
#include "project/values/BoolValue.h"
#include "project/values/ValueArena.h"
#include "project/values/ValueStoreAbs.h"

#include <algorithm>
#include <cstring>

namespace KPN {
namespace DeSer {
namespace Tag {

namespace {

// Puts the word together from its lowest byte up, whatever the alignment or the byte order of the
// machine: 34 12 00 00 gives 0x1234. The cast to W comes before the shift because a 64-bit word is
// shifted by up to 56 bits, more than an int can take.
template <class W>
W ReadWord(const std::uint8_t* p) {
  W w = 0;
  for (std::size_t i = 0; i < sizeof(W); ++i) w |= W(p[i]) << (8 * i);
  return w;
}

const char* TypeName(int code) {
  switch (code) {
    case BitValue::DataType: return "bit";
    case DataModel::TypeBool: return "bool";
    case DataModel::TypeInt8: return "signed 8-bit";
    case DataModel::TypeInt16: return "signed 16-bit";
    case DataModel::TypeInt32: return "signed 32-bit";
    case DataModel::TypeInt64: return "signed 64-bit";
    case DataModel::TypeUInt8: return "unsigned 8-bit";
    case DataModel::TypeUInt16: return "unsigned 16-bit";
    case DataModel::TypeUInt32: return "unsigned 32-bit";
    case DataModel::TypeUInt64: return "unsigned 64-bit";
    case DataModel::TypeFloat: return "float";
    case DataModel::TypeDouble: return "double";
    case DataModel::TypeString: return "string";
    default: return "unknown";
  }
}

}  // namespace

template <class T>
TagDef<T>::TagDef(std::uint32_t tagId, std::uint8_t options, NumericValueBase<T>* value, const Word words[4])
    : m_tagId(tagId), m_options(options), m_value(value) {
  for (int i = 0; i < 4; ++i) m_words[i] = words[i];
}

// Integers keep the low bytes of the word: for signed char, 0x000000FE becomes -2.
template <class T>
T TagDef<T>::FromWord(Word word) {
  if constexpr (std::is_floating_point<T>::value) {
    // The IEEE 754 bit pattern in the low bytes of the word.
    typename std::conditional<sizeof(T) == 4, std::uint32_t, std::uint64_t>::type bits =
        static_cast<decltype(bits)>(word);
    // The bits are copied, not converted: 0x3F800000 gives 1.0f, where a numeric cast would give
    // 1065353216.
    T v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  } else {
    return static_cast<T>(word);
  }
}

template <class T>
T TagDef<T>::InitialValue(const std::uint8_t* record) {
  // The initial value is the third word after the 4 leading bytes: offset 12 with 32-bit words, 20
  // with 64-bit words.
  return FromWord(ReadWord<Word>(record + 4 + 2 * sizeof(Word)));
}

template <class T>
TagDef<T> TagDef<T>::FromRecord(std::uint32_t tagId, const std::uint8_t* record, NumericValueBase<T>* value) {
  // Record order: upper, upper display, initial value, lower display, lower.
  const std::uint8_t* w = record + 4;
  // Skips the third word, the initial value. The limits lie at offsets 4, 8, 16 and 20 with 32-bit
  // words, and at 4, 12, 28 and 36 with 64-bit words.
  const Word words[4] = {ReadWord<Word>(w), ReadWord<Word>(w + sizeof(Word)), ReadWord<Word>(w + 3 * sizeof(Word)),
                         ReadWord<Word>(w + 4 * sizeof(Word))};
  return TagDef<T>(tagId, record[0], value, words);
}

template <class T>
void TagDef<T>::ResetLimits() {
  m_value->ResetLimits();
}

template <class T>
void TagDef<T>::ApplyLimits(ValueStoreAbs& store) {
  // The cells are made apart and stored at once, so that limits equal to
  // the whole range stay shared; the cells made before a bad reference
  // are stored all the same.
  using Limit = typename NumericValueBase<T>::Limit;
  const Limit* current = static_cast<const NumericValueBase<T>*>(m_value)->GetLimits();
  Limit limits[NumericValueBase<T>::LimitCount];
  // Starting from the present limits means that cells not reached before an exception are written
  // back unchanged.
  std::copy(current, current + NumericValueBase<T>::LimitCount, limits);
  try {
    // The masked option bit becomes a bool parameter, so 0x10 arrives as true. The word index
    // follows the order of m_words, not that of the record.
    MakeLimit(store, limits[NumericValueBase<T>::UpperLimit], m_words[0], m_options & UpperIsReference);
    MakeLimit(store, limits[NumericValueBase<T>::UpperDisplayLimit], m_words[1], m_options & UpperDisplayIsReference);
    MakeLimit(store, limits[NumericValueBase<T>::LowerDisplayLimit], m_words[2], m_options & LowerDisplayIsReference);
    MakeLimit(store, limits[NumericValueBase<T>::LowerLimit], m_words[3], m_options & LowerIsReference);
  } catch (...) {
    m_value->SetLimits(limits);
    throw;
  }
  m_value->SetLimits(limits);
}

// Writes the cell as the last step, so a reference that is refused leaves it as it was.
template <class T>
void TagDef<T>::MakeLimit(ValueStoreAbs& store, typename NumericValueBase<T>::Limit& cell, Word word, bool reference) {
  if (!reference) {
    cell.SetConstant(FromWord(word));
    return;
  }
  // For 64-bit types the id is in the low half of the word; the upper half is dropped.
  const std::uint32_t referencedId = std::uint32_t(word);
  Value* found = store.GetValue(referencedId);
  if (!found) {
    // A tag nobody defined yet: a value of this definition's own type.
    auto* created = new NumericValue<T>(T(0));
    // The store takes ownership, and the value is filed under the missing id. It has type T, so
    // the type check below passes for this limit.
    store.SetValue(referencedId, KPN::Utility::OptionalOwner<Value>::Own(created));
    found = created;
  }
  // The limit is read as a T, so a tag of another type would be misread.
  const auto* typed = dynamic_cast<const NumericValueBase<T>*>(found);
  if (!typed) {
    throw InvalidLimitReference("Limit of tag " + std::to_string(m_tagId) + " (" + TypeName(m_value->GetDataType()) +
                                ") refers to tag " + std::to_string(referencedId) + " of another data type (" +
                                TypeName(found->GetDataType()) + ")");
  }
  cell.SetReference(typed);
}

void PendingTagDefs::ApplyAll(ValueStoreAbs& store) {
  // A guard, so that the list is emptied also when a definition throws. Clearing the outer vector
  // frees the chunks; shrink_to_fit asks for its own storage back as well.
  struct Clear {
    PendingTagDefs& list;
    ~Clear() {
      list.m_chunks.clear();
      list.m_chunks.shrink_to_fit();
      list.m_size = 0;
    }
  } clear{*this};
  for (std::vector<Def>& chunk : m_chunks) {
    for (Def& pending : chunk) {
      // The variant alternative fixes T, so the generic lambda calls the TagDef of the right type.
      std::visit(
          [&store](auto& def) {
            // Create below does not queue definitions with NoLimits, but Add accepts them, so both
            // cases are handled here.
            if (def.GetOptions() & TagDefAbs::NoLimits)
              def.ResetLimits();
            else
              def.ApplyLimits(store);
          },
          pending);
    }
  }
}

namespace {

// The queued definition holds the address of the value, which stays the same when ownership moves
// to the caller on return.
template <class T>
KPN::Utility::OptionalOwner<Value> Create(std::uint32_t tagId, const std::uint8_t* record, PendingTagDefs& pending,
                                          ValueArena* arena) {
  KPN::Utility::OptionalOwner<NumericValue<T>> value =
      MakeValue<NumericValue<T>>(arena, TagDef<T>::InitialValue(record));
  // A value without limits keeps the whole range it is made with: its
  // definition has nothing to wait for.
  if (!(record[0] & TagDefAbs::NoLimits)) pending.Add(TagDef<T>::FromRecord(tagId, record, value.Get()));
  return KPN::Utility::OptionalOwner<Value>(std::move(value));
}

}  // namespace

// Four leading bytes and five words: 4 + 5 * 4 = 24, or 4 + 5 * 8 = 44. The sizes must agree with
// TagDef<T>::RecordSize, since the offsets used there reach up to the last byte.
std::size_t LimitRecordSize(std::uint8_t code) {
  switch (code) {
    case RecordUInt8:
    case RecordInt8:
    case RecordUInt16:
    case RecordInt16:
    case RecordUInt32:
    case RecordInt32:
    case RecordFloat: return 24;
    case RecordUInt64:
    case RecordInt64:
    case RecordDouble: return 44;
    default: return 0;
  }
}

// The record must hold LimitRecordSize(code) bytes, as no length is passed along. A new numeric
// type needs a case here and in LimitRecordSize, an alternative in PendingTagDefs::Def and an
// instantiation below.
KPN::Utility::OptionalOwner<Value> CreateLimitedValue(std::uint8_t code, std::uint32_t tagId,
                                                      const std::uint8_t* record, PendingTagDefs& pending,
                                                      ValueArena* arena) {
  switch (code) {
    case RecordUInt8: return Create<unsigned char>(tagId, record, pending, arena);
    case RecordInt8: return Create<signed char>(tagId, record, pending, arena);
    case RecordUInt16: return Create<unsigned short>(tagId, record, pending, arena);
    case RecordInt16: return Create<short>(tagId, record, pending, arena);
    case RecordUInt32: return Create<unsigned int>(tagId, record, pending, arena);
    case RecordInt32: return Create<int>(tagId, record, pending, arena);
    case RecordUInt64: return Create<std::uint64_t>(tagId, record, pending, arena);
    case RecordInt64: return Create<std::int64_t>(tagId, record, pending, arena);
    case RecordFloat: return Create<float>(tagId, record, pending, arena);
    case RecordDouble: return Create<double>(tagId, record, pending, arena);
    default: return KPN::Utility::OptionalOwner<Value>();
  }
}

// The header declares these instantiations extern, and the member bodies are in this file, so a
// type missing from this list would fail to link where it is used.
template class TagDef<signed char>;
template class TagDef<unsigned char>;
template class TagDef<short>;
template class TagDef<unsigned short>;
template class TagDef<int>;
template class TagDef<unsigned int>;
template class TagDef<std::int64_t>;
template class TagDef<std::uint64_t>;
template class TagDef<float>;
template class TagDef<double>;

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
