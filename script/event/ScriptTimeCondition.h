#pragma once
// A script's time condition tested on its own slot of the time-slot table:
// the operator picks the test that the time events use as well.

#include "script/ScriptEnvironmentAbs.h"

namespace KPN {
namespace Utility {
class DateTime;
}
}  // namespace KPN

class TimeSlotTable;

// False for an operator without a test.
bool TestScriptTimeCondition(TimeSlotTable& slots, const ScriptTimeCondition& condition,
                             const KPN::Utility::DateTime& clock);
