// The special functions of the list controls: the alarm list's part of the
// alarm step and the list box step of every special-function table. They
// act on the alarm list and the list boxes of the active screen.
#pragma once

namespace KPN {
namespace Controls {
class AlarmList;
}  // namespace Controls
}  // namespace KPN

namespace SF {

struct RegistrationContext;

// The alarm list of the active screen, the header screen's first.
KPN::Controls::AlarmList* ActiveAlarmList();

// The alarm list's functions (scrolling, confirming, the history views and
// clearings); the alarm step adds the history exports.
void RegisterAlarmListFunctions(RegistrationContext& c);
void RegisterListBoxFunctions(RegistrationContext& c);

}  // namespace SF
