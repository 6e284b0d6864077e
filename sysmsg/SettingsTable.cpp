/*
 * Loads a block of little-endian records into a vector indexed by message id and answers alarm
 * questions from it, with defaults for ids it does not hold.
 */
#include "sysmsg/SettingsTable.h"

#include "utility/ByteOrder.h"

#include "utility/FileStream.h"

namespace SystemMessage {

namespace {
using KPN::Utility::ReadLe16;
using KPN::Utility::ReadLe32;

}  // namespace

bool SettingsTable::Read(KPN::Utility::FileStream& stream, uint32_t offset, uint16_t count) {
  if (count == 0) return true;
  // Old records go before the first read, so after a failure each id below count has default
  // settings: no alarm, severity 2.
  m_records.assign(count, Record());
  if (!stream.Seek(offset)) return false;
  unsigned char head[4];
  uint32_t got = 0;
  if (!stream.Read(head, sizeof head, &got) || got != sizeof head) return false;
  m_value = ReadLe16(head);
  std::vector<unsigned char> bytes(count * 8u);
  got = 0;
  const bool ok = stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &got);
  // Only complete records are decoded: with count 3 and 20 bytes read, records 0 and 1 are filled,
  // record 2 keeps its defaults and Read returns false.
  for (std::size_t i = 0; i < count && (i + 1) * 8 <= got; ++i) {
    const unsigned char* b = &bytes[i * 8];
    m_records[i].unused = static_cast<int32_t>(ReadLe32(b));
    m_records[i].flags = b[4];
    m_records[i].severity = b[5];
    m_records[i].reserved = ReadLe16(b + 6);
  }
  return ok && got == bytes.size();
}

const SettingsTable::Record* SettingsTable::Find(int32_t id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= m_records.size()) return nullptr;
  return &m_records[static_cast<std::size_t>(id)];
}

bool SettingsTable::IsAlarm(int32_t id) const {
  const Record* record = Find(id);
  return record && (record->flags & 1) != 0;
}

int SettingsTable::AlarmSeverity(int32_t id) const {
  const Record* record = Find(id);
  if (!record) return 2;
  if (record->severity == 2) return 0;
  if (record->severity == 1) return 1;
  return 2;
}

}  // namespace SystemMessage
