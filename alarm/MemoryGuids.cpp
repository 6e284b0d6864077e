/*
 * Holds the GUID texts of the journal and history areas and turns such a text into the binary
 * structure by dropping the dashes and reading fixed digit positions.
 */
#include "alarm/MemoryGuids.h"

#include <cstdlib>
#include <string>

namespace Alarm {

const char* const JournalAreaGuids[5] = {
    "2D1B3A6A-45D4-4AAC-AEF7-344B6956B062", "D7C289E1-8152-4EBD-96F3-CBDE3ED7771B",
    "C26F0469-3DF5-4340-A245-CB7B9672FECC", "87DA1147-D973-457B-ACB1-9BED56B10DF3",
    "CB1661CA-D927-4958-A29E-01DAC22F5F44",
};

const char* const HistoryAreaGuids[5] = {
    "1867FBD0-4FA8-11D7-8B9E-00485412653F", "1867FBD1-4FA8-11D7-8B9E-00485412653F",
    "1867FBD2-4FA8-11D7-8B9E-00485412653F", "704EA549-B148-4A34-8BAD-43194A705C6C",
    "199D5663-F26C-4257-81CE-387E2BDFCEA9",
};

HWAPI_Guid ParseGuid(const char* text) {
  std::string hex;
  for (const char* p = text; *p; ++p)
    if (*p != '-') hex += *p;
  // Positions count hex digits without dashes: 8, 4 and 4 digits fill the first three fields, and
  // the last 16 give eight bytes, from digit 16 on.
  auto field = [&hex](std::size_t at, std::size_t digits) {
    return std::strtoul(hex.substr(at, digits).c_str(), nullptr, 16);
  };
  HWAPI_Guid guid;
  guid.data1 = static_cast<uint32_t>(field(0, 8));
  guid.data2 = static_cast<uint16_t>(field(8, 4));
  guid.data3 = static_cast<uint16_t>(field(12, 4));
  for (int i = 0; i < 8; ++i) guid.data4[i] = static_cast<uint8_t>(field(16 + 2 * i, 2));
  return guid;
}

}  // namespace Alarm
