// The special functions of the list controls as the alarm and list box
// steps of every special-function table: they act on the alarm list and
// the list boxes of the active screen.
#pragma once

namespace KPN {
namespace Controls {
class AlarmList;
}  // namespace Controls
}  // namespace KPN
namespace SF {
struct RegistrationContext;
}

namespace Factory {

// The alarm list of the active screen, the header screen's first.
KPN::Controls::AlarmList* ActiveAlarmList();

void RegisterAlarmListFunctions(SF::RegistrationContext& c);
void RegisterListBoxFunctions(SF::RegistrationContext& c);
// Every special-function table built from now on takes these functions.
void InstallListFunctions();

}  // namespace Factory
