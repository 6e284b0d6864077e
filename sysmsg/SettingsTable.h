// The project's per-message settings: for each message id whether it also
// becomes an alarm-list entry, and with which severity.
#pragma once

#include <cstdint>
#include <vector>

namespace KPN {
namespace Utility {
class FileStream;
}
}  // namespace KPN

namespace SystemMessage {

class SettingsTable {
 public:
  struct Record {
    int32_t unused = -1;
    uint8_t flags = 0;     // bit 0: enter the message into the alarm list
    uint8_t severity = 0;  // 2 -> alarm severity 0, 1 -> 1, other -> 2
    uint16_t reserved = 0;
    // The first field names the tag written when the message is raised
    // (0xFFFFFFFF: none); flag bit 1 is the value written, bit 2 keeps
    // the shown message in the history.
    uint32_t TagId() const { return static_cast<uint32_t>(unused); }
    bool TagValue() const { return (flags & 2) != 0; }
    bool KeptInHistory() const { return (flags & 4) != 0; }
  };

  // Reads count 8-byte records at offset, after a 16-bit value and two
  // bytes that are skipped. Count 0 keeps the table as it is. False when
  // the stream could not be positioned or the records were short.
  bool Read(KPN::Utility::FileStream& stream, uint32_t offset, uint16_t count);

  std::size_t Size() const { return m_records.size(); }
  const Record* Find(int32_t id) const;
  // Whether the message with this id is entered into the alarm list.
  bool IsAlarm(int32_t id) const;
  // The alarm severity (0 error, 1 warning, 2 message); 2 for an unknown id.
  int AlarmSeverity(int32_t id) const;
  uint16_t GetValue() const { return m_value; }
  // The banner's display time in seconds (the value read with the records).
  uint16_t GetDisplayTime() const { return m_value; }

 private:
  std::vector<Record> m_records;
  uint16_t m_value = 0;
};

}  // namespace SystemMessage
