/*
 * Keeps a communication record as raw bytes and decodes a field when it is asked for, so nothing
 * is cached and a changed byte shows in the next read. The accessors and the free Member functions
 * read at fixed offsets through U16At and U32At. The members hang off the record through a pointer
 * that stays null until resize is called, which keeps a record without members small.
 */
#pragma once
// One record of the tag-communication section: the 36 record bytes as read
// and, for structures, the 12-byte descriptions of their members.

#include "project/file/ByteFields.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace KPN {
namespace DeSer {
namespace Tag {

using MemberDescription = std::array<std::uint8_t, 12>;

// The member descriptions of a structure record, held apart: a project has
// a record per simple tag, and most records have no members at all.
class MemberList {
 public:
  using const_iterator = std::vector<MemberDescription>::const_iterator;
  using iterator = std::vector<MemberDescription>::iterator;

  MemberList() = default;
  MemberList(MemberList&&) noexcept = default;
  MemberList& operator=(MemberList&&) noexcept = default;
  // A deep copy: the two lists share no descriptions, and a null source stays null in the copy.
  MemberList(const MemberList& other)
      : m_items(other.m_items ? new std::vector<MemberDescription>(*other.m_items) : nullptr) {}
  MemberList& operator=(const MemberList& other) {
    // The copy is made first and then moved in, so a failed allocation leaves this list as it was.
    if (this != &other) *this = MemberList(other);
    return *this;
  }

  std::size_t size() const { return m_items ? m_items->size() : 0; }
  bool empty() const { return size() == 0; }
  void resize(std::size_t count) {
    if (!m_items) m_items.reset(new std::vector<MemberDescription>);
    m_items->resize(count);
  }
  // There is no check for a missing vector: i must be below size(), and front() needs a list that
  // is not empty.
  const MemberDescription& operator[](std::size_t i) const { return (*m_items)[i]; }
  MemberDescription& operator[](std::size_t i) { return (*m_items)[i]; }
  const MemberDescription& front() const { return m_items->front(); }
  const_iterator begin() const { return m_items ? m_items->cbegin() : Empty().cbegin(); }
  const_iterator end() const { return m_items ? m_items->cend() : Empty().cend(); }
  // Without a vector both ends are value-initialised iterators, which compare equal, so a loop
  // runs zero times.
  iterator begin() { return m_items ? m_items->begin() : iterator(); }
  iterator end() { return m_items ? m_items->end() : iterator(); }

 private:
  static const std::vector<MemberDescription>& Empty() {
    static const std::vector<MemberDescription> none;
    return none;
  }
  std::unique_ptr<std::vector<MemberDescription>> m_items;
};

struct TagCommRecord {
  std::array<std::uint8_t, 36> bytes{};
  bool hasMembers = false;
  MemberList members;

  std::uint16_t ElementCount() const { return U16At(bytes.data(), 6); }
  std::uint32_t NameTextId() const { return U32At(bytes.data(), 8); }
  std::uint16_t LifeTimeCycle() const { return U16At(bytes.data(), 12); }
  std::uint8_t Options() const { return bytes[14]; }
  std::uint8_t CommIndex() const { return bytes[15]; }
};

inline std::uint32_t MemberNameId(const MemberDescription& d) { return U32At(d.data(), 0); }
inline std::uint8_t MemberLevel(const MemberDescription& d) { return d[4]; }
inline bool MemberBeginsArray(const MemberDescription& d) { return (d[5] & 0x02) != 0; }
// The index is signed: the bytes of 0xFFFFFFFF read as -1.
inline std::int32_t MemberArrayIndex(const MemberDescription& d) { return std::int32_t(U32At(d.data(), 8)); }
inline bool MemberBeginsSubstructure(const MemberDescription& d) { return MemberNameId(d) == 0xFFFFFFFF; }

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
