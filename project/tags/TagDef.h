#pragma once
// The limit definition of a numeric tag between the reading of its record and
// the moment all tags exist: initial value and four limits, each a constant or
// the id of another tag whose current value is the limit. Pending definitions
// are owned by their list, so a load that stops half-way leaks none of them.

#include "project/values/NumericValue.h"
#include "project/values/OptionalOwner.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

class ValueArena;
class ValueStoreAbs;

namespace KPN {
namespace DeSer {
namespace Tag {

// A limit refers to a tag whose value is not of the limited tag's own type.
class InvalidLimitReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TagDefAbs {
 public:
  enum Options : std::uint8_t {
    NoLimits = 0x01,
    LowerIsReference = 0x02,
    LowerDisplayIsReference = 0x04,
    UpperDisplayIsReference = 0x08,
    UpperIsReference = 0x10,
  };

  virtual ~TagDefAbs() = default;
  // Sets the four limits of the value to the range of its type.
  virtual void ResetLimits() = 0;
  // Writes the four limits; references are resolved through the store.
  virtual void ApplyLimits(ValueStoreAbs& store) = 0;
  // Low 32 bits of the upper, upper display, lower display and lower word.
  virtual std::uint32_t GetLimit0() const { return 0xFFFFFFFF; }
  virtual std::uint32_t GetLimit1() const { return 0xFFFFFFFF; }
  virtual std::uint32_t GetLimit2() const { return 0xFFFFFFFF; }
  virtual std::uint32_t GetLimit3() const { return 0xFFFFFFFF; }
  virtual std::uint8_t GetOptions() const = 0;
};

template <class T>
class TagDef : public TagDefAbs {
 public:
  // 64-bit types carry 64-bit words, all others 32-bit words.
  using Word = typename std::conditional<sizeof(T) == 8, std::uint64_t, std::uint32_t>::type;
  static constexpr std::size_t RecordSize = sizeof(Word) == 8 ? 44 : 24;

  TagDef(std::uint32_t tagId, std::uint8_t options, NumericValueBase<T>* value, const Word words[4]);

  // The initial value of a definition record of RecordSize bytes.
  static T InitialValue(const std::uint8_t* record);
  // The definition of a record of RecordSize bytes for the value.
  static TagDef FromRecord(std::uint32_t tagId, const std::uint8_t* record, NumericValueBase<T>* value);
  // A constant limit or initial value: T in the low bytes of the word.
  static T FromWord(Word word);

  void ResetLimits() override;
  void ApplyLimits(ValueStoreAbs& store) override;
  std::uint32_t GetLimit0() const override { return std::uint32_t(m_words[0]); }
  std::uint32_t GetLimit1() const override { return std::uint32_t(m_words[1]); }
  std::uint32_t GetLimit2() const override { return std::uint32_t(m_words[2]); }
  std::uint32_t GetLimit3() const override { return std::uint32_t(m_words[3]); }
  std::uint8_t GetOptions() const override { return m_options; }

 private:
  void MakeLimit(ValueStoreAbs& store, typename NumericValueBase<T>::Limit& cell, Word word, bool reference);

  std::uint32_t m_tagId;
  std::uint8_t m_options;
  NumericValueBase<T>* m_value;
  Word m_words[4];  // upper, upper display, lower display, lower
};

// The definitions read so far, applied in the order of creation once the
// whole tag section has been read. They are kept by value: a project has one
// per numeric tag with limits, and an allocation each would cost more than
// the definition.
class PendingTagDefs {
 public:
  template <class T>
  void Add(const TagDef<T>& def) {
    if (m_chunks.empty() || m_chunks.back().size() == ChunkSize) {
      m_chunks.emplace_back();
      m_chunks.back().reserve(ChunkSize);
    }
    m_chunks.back().emplace_back(def);
    ++m_size;
  }
  std::size_t Size() const { return m_size; }
  // Resets or applies each definition; an exception leaves the rest
  // unapplied. The list is empty afterwards.
  void ApplyAll(ValueStoreAbs& store);

 private:
  using Def =
      std::variant<TagDef<signed char>, TagDef<unsigned char>, TagDef<short>, TagDef<unsigned short>, TagDef<int>,
                   TagDef<unsigned int>, TagDef<std::int64_t>, TagDef<std::uint64_t>, TagDef<float>, TagDef<double>>;
  // The definitions lie in chunks of a fixed count, made as they fill: a
  // list as long as the project's tags, made at once, took tens of bytes
  // per tag of the heap the load fills (and readies) although most
  // projects' tags have no limits; nor is a definition ever moved.
  static constexpr std::size_t ChunkSize = 1024;
  std::vector<std::vector<Def>> m_chunks;
  std::size_t m_size = 0;
};

// Length of the limit definition that follows a tag record of a numeric data
// type code (RecordUInt8 to RecordDouble); 0 for any other code.
std::size_t LimitRecordSize(std::uint8_t dataTypeCode);

// Creates the numeric value of a type code RecordUInt8 to RecordDouble with the record's initial
// value and queues its definition, unless the definition has no limits (the
// value then keeps the whole range of its type it is made with); null for
// any other code. The value is made in the arena when one is given, on the
// heap otherwise.
KPN::Utility::OptionalOwner<Value> CreateLimitedValue(std::uint8_t dataTypeCode, std::uint32_t tagId,
                                                      const std::uint8_t* record, PendingTagDefs& pending,
                                                      ValueArena* arena = nullptr);

extern template class TagDef<signed char>;
extern template class TagDef<unsigned char>;
extern template class TagDef<short>;
extern template class TagDef<unsigned short>;
extern template class TagDef<int>;
extern template class TagDef<unsigned int>;
extern template class TagDef<std::int64_t>;
extern template class TagDef<std::uint64_t>;
extern template class TagDef<float>;
extern template class TagDef<double>;

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
