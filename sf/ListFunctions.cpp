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
#include "sf/Registration.h"

namespace SF {

namespace {

// The busy image shown while a clearing runs.
const uint16_t kClearingImage = 5;

void DeferUnderBusyImage(std::function<void()> work) {
  KPN::Controls::PostObjectCommand(std::make_shared<KPN::Controls::FunctionCommand>(std::move(work)),
                                   kClearingImage);
}

}  // namespace

KPN::Controls::AlarmList* ActiveAlarmList() {
  ScreenManager* manager = ScreenManager::Instance();
  auto* screen = manager ? dynamic_cast<KPN::Controls::ScreenContainer*>(manager->GetActiveScreen()) : nullptr;
  return screen ? dynamic_cast<KPN::Controls::AlarmList*>(screen->FindAlarmList()) : nullptr;
}

namespace {

KPN::Controls::ListBox* ActiveListBox(std::int32_t id, bool& haveScreen) {
  ScreenManager* manager = ScreenManager::Instance();
  auto* screen = manager ? dynamic_cast<KPN::Controls::ScreenContainer*>(manager->GetActiveScreen()) : nullptr;
  haveScreen = screen != nullptr;
  return screen ? dynamic_cast<KPN::Controls::ListBox*>(screen->FindListBox(id)) : nullptr;
}

}  // namespace

void RegisterListBoxFunctions(RegistrationContext& c) {
  RegisterUnder(c, {IdRange(0x1600, 0x1607)}, KPN::Controls::ListBoxScroll(&ActiveListBox));
}

void RegisterAlarmListFunctions(RegistrationContext& c) {
  Value* filter = c.environment ? c.environment->GetAlarmListStateValue() : nullptr;
  const auto add = [&](std::initializer_list<IdRange> ids, KPN::Controls::AlarmListFunction::Kind kind) {
    RegisterUnder(c, ids, KPN::Controls::AlarmListFunction(kind, &ActiveAlarmList, c.alarms, filter, &DeferUnderBusyImage));
  };
  using F = KPN::Controls::AlarmListFunction;
  add({Id(0x00)}, F::PrevLine);
  add({Id(0x01)}, F::NextLine);
  add({Id(0x02)}, F::PrevPage);
  add({Id(0x03)}, F::NextPage);
  add({Id(0x04)}, F::First);
  add({Id(0x05)}, F::LastLine);
  add({Id(0x0A)}, F::Confirm);
  add({Id(0x0B)}, F::ConfirmAll);
  add({Id(0x0C)}, F::Help);
  add({Id(0x0D)}, F::ChangeAutoScroll);
  add({Id(0x0E)}, F::SetPriorityOrder);
  add({Id(0x0F)}, F::ConfirmAct);
  add({Id(0x10)}, F::Extend);
  add({Id(0x14), Id(0x89)}, F::ShowHistory);
  add({Id(0x15)}, F::ClearHistory);
  add({Id(0x16)}, F::ClearAllHistory);
  add({Id(0x18)}, F::ClearSysHistory);
  add({Id(0xDC)}, F::FilterToggle);
}

}  // namespace SF
