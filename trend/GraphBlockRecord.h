// One graph block's record of the project file (80 bytes, little-endian)
// and its 8-byte tag entries.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace Trend {

// ReadRecord copies file bytes straight into an array of these, so the two fields must stay 8
// bytes in file order without padding.
struct GraphTagEntry {
  std::uint32_t tagId;
  std::uint32_t nameId;
};

struct GraphBlockRecord {
  static constexpr std::size_t Size = 80;
  unsigned char bytes[Size] = {};

  // Copies the value out because a field may be unaligned for T. The offset is not checked: offset
  // + sizeof(T) must stay within the 80 bytes.
  template <class T>
  T At(std::size_t offset) const {
    T v;
    std::memcpy(&v, bytes + offset, sizeof(T));
    return v;
  }
  std::uint16_t Id() const { return At<std::uint16_t>(0); }
  std::uint8_t TagCount() const { return bytes[2]; }
  bool ClearAtStart() const { return bytes[3] & 1; }
  bool PeriodFromTag() const { return bytes[3] & 2; }
  // The file stores the last slot index: 999 means 1000 samples.
  std::uint32_t Capacity() const { return At<std::uint32_t>(4) + 1; }
  // Points into this record, so it is valid only until the record is destroyed or read over with
  // the next one.
  const unsigned char* Period() const { return bytes + 8; }
  const unsigned char* StartTrigger() const { return bytes + 16; }
  const unsigned char* StopTrigger() const { return bytes + 32; }
  std::uint16_t StopDelay() const { return At<std::uint16_t>(48); }
  // The file order of the four confirmation ids differs from GraphBlock::Confirmation, so they
  // cannot be copied as one array.
  std::uint16_t ConfirmSaveAs() const { return At<std::uint16_t>(52); }
  std::uint16_t ConfirmLoad() const { return At<std::uint16_t>(54); }
  std::uint16_t ConfirmDelete() const { return At<std::uint16_t>(56); }
  std::uint16_t ConfirmSaveAuto() const { return At<std::uint16_t>(58); }
  std::uint8_t ArchiveFlags() const { return bytes[60]; }
  std::uint16_t ArchiveFileCount() const { return At<std::uint16_t>(62); }
  std::uint32_t ArchiveDirectory() const { return At<std::uint32_t>(64); }
  std::uint32_t ArchiveTemplate() const { return At<std::uint32_t>(68); }
  std::uint32_t ThirdText() const { return At<std::uint32_t>(72); }
};

}  // namespace Trend
