// The GUIDs of the memory areas of the alarm history and of its journal.
#pragma once

#include "device/Hwapi.h"

namespace Alarm {

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"; the caller gives well-formed text.
HWAPI_Guid ParseGuid(const char* text);

extern const char* const JournalAreaGuids[5];
extern const char* const HistoryAreaGuids[5];

}  // namespace Alarm
