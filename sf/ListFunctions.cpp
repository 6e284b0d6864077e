/*
 * Fills a special-function table with the commands of alarm lists and list boxes. The registered
 * functors receive lookup functions instead of controls, so registration needs no open screen and
 * a command can find its target on whichever screen is active. Alarm commands also share the alarm
 * service, the project's filter value and a way to defer long work under a busy image.
 */
#include "sf/ListFunctions.h"

#include "controls/lists/ListFunctions.h"

#include <memory>

#include "alarm/ServiceAbs.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/lists/AlarmList.h"
#include "controls/lists/ListBox.h"
#include "controls/lists/ListBoxHelper.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"
#include "project/ProjectAbs.h"
#include "project/values/Value.h"
#include "screen/ScreenManager.h"
#include "controls/foundation/FunctionCommand.h"
#include "screen/items/DeferredCommands.h"
#include "sf/Factory.h"
#include "render/FunctionIds.h"
#include "sf/Registration.h"

namespace SF {

namespace {

// The busy image shown while a clearing runs.
const uint16_t kClearingImage = 5;

// Wraps the work as a command object and posts it with the busy image, so the work is moved into
// the command and does not run inside this call.
void DeferUnderBusyImage(std::function<void()> work) {
  KPN::Controls::PostObjectCommand(std::make_shared<KPN::Controls::FunctionCommand>(std::move(work)), kClearingImage);
}

}  // namespace

// Null when there is no manager, when the active screen is no ScreenContainer, or when that screen
// has no alarm list.
KPN::Controls::AlarmList* ActiveAlarmList() {
  ScreenManager* manager = ScreenManager::Instance();
  auto* screen = manager ? dynamic_cast<KPN::Controls::ScreenContainer*>(manager->GetActiveScreen()) : nullptr;
  return screen ? dynamic_cast<KPN::Controls::AlarmList*>(screen->FindAlarmList()) : nullptr;
}

namespace {

// Sets haveScreen on every call, so that the caller can tell a missing screen from a screen
// without a list box of this id; both return null.
KPN::Controls::ListBox* ActiveListBox(std::int32_t id, bool& haveScreen) {
  ScreenManager* manager = ScreenManager::Instance();
  auto* screen = manager ? dynamic_cast<KPN::Controls::ScreenContainer*>(manager->GetActiveScreen()) : nullptr;
  haveScreen = screen != nullptr;
  return screen ? dynamic_cast<KPN::Controls::ListBox*>(screen->FindListBox(id)) : nullptr;
}

}  // namespace

void RegisterListBoxFunctions(RegistrationContext& c) {
  RegisterUnder(c, {IdRange(Ids::ListBoxScrollFirst, Ids::ListBoxScrollLast)},
                KPN::Controls::ListBoxScroll(&ActiveListBox));
}

void RegisterAlarmListFunctions(RegistrationContext& c) {
  // Stays null without a project, and is handed to the functors in that state.
  Value* filter = c.environment ? c.environment->GetAlarmListStateValue() : nullptr;
  // Builds one functor per kind and registers it under all the given ids. The captures by
  // reference are sound because add is used only within this function.
  const auto add = [&](std::initializer_list<IdRange> ids, KPN::Controls::AlarmListFunction::Kind kind) {
    RegisterUnder(c, ids,
                  KPN::Controls::AlarmListFunction(kind, &ActiveAlarmList, c.alarms, filter, &DeferUnderBusyImage));
  };
  using F = KPN::Controls::AlarmListFunction;
  add({Id(Ids::AlarmPrevLine)}, F::PrevLine);
  add({Id(Ids::AlarmNextLine)}, F::NextLine);
  add({Id(Ids::AlarmPrevPage)}, F::PrevPage);
  add({Id(Ids::AlarmNextPage)}, F::NextPage);
  add({Id(Ids::AlarmFirst)}, F::First);
  add({Id(Ids::AlarmLastLine)}, F::LastLine);
  add({Id(Ids::AlarmConfirm)}, F::Confirm);
  add({Id(Ids::AlarmConfirmAll)}, F::ConfirmAll);
  add({Id(Ids::AlarmHelp)}, F::Help);
  add({Id(Ids::AlarmChangeAutoScroll)}, F::ChangeAutoScroll);
  add({Id(Ids::AlarmSetPriorityOrder)}, F::SetPriorityOrder);
  add({Id(Ids::AlarmConfirmAct)}, F::ConfirmAct);
  add({Id(Ids::AlarmExtend)}, F::Extend);
  // Both history ids lead to the same kind, whereas the clearings below have a kind of their own
  // for each id.
  add({Id(Ids::AlarmShowHistory), Id(Ids::AlarmShowSysHistory)}, F::ShowHistory);
  add({Id(Ids::AlarmClearHistory)}, F::ClearHistory);
  add({Id(Ids::AlarmClearAllHistory)}, F::ClearAllHistory);
  add({Id(Ids::AlarmClearSysHistory)}, F::ClearSysHistory);
  add({Id(Ids::AlarmListFilterToggle)}, F::FilterToggle);
}

}  // namespace SF
