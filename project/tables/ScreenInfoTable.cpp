/*
 * Reads the 44-byte screen records in one block and unpacks each into the entry at the same
 * position. Entries change only after the whole block has been read.
 */
#include "project/tables/ScreenInfoTable.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"

bool ScreenInfoTable::Read(KPN::DeSer::SectionReader& reader, std::uint32_t offset, std::uint16_t count) {
  using namespace KPN::DeSer;
  if (count == 0) return true;
  if (!reader.Fits(offset, count, 44)) return false;
  std::vector<std::uint8_t> records(std::size_t(count) * 44);
  reader.Seek(offset, "screen information");
  if (!reader.TryRead(records.data(), records.size())) return false;
  m_entries.resize(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint8_t* r = &records[std::size_t(i) * 44];
    ScreenInfo& e = m_entries[i];
    e.wordA = U32At(r, 0);
    e.wordB = U32At(r, 4);
    e.wordC = U16At(r, 10);
    e.screenId = U16At(r, 12);
    e.wordD = U16At(r, 14);
    // The shift turns a whole number into 16.16: 100 becomes 0x00640000. Fields from 0x8000 up
    // come out negative, so 0xFFFF gives -1.0.
    e.x = std::int32_t(std::uint32_t(U16At(r, 16)) << 16);
    e.y = std::int32_t(std::uint32_t(U16At(r, 18)) << 16);
    e.wordE = U32At(r, 20);
    e.wordF = U32At(r, 24);
    e.byteG = r[28];
    e.byteH = r[29];
    e.byteI = r[30];
    // Comes from a single byte, so it ranges from 0 to 255.0.
    e.value = std::int32_t(std::uint32_t(r[31]) << 16);
    e.wordJ = U32At(r, 32);
    for (int k = 0; k < 4; ++k) e.rect[k] = std::int32_t(std::uint32_t(U16At(r, 36 + 2 * k)) << 16);
  }
  return true;
}
