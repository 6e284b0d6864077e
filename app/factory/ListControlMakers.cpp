#include <memory>

#include "alarm/ServiceAbs.h"
#include "app/factory/ValueControlMakers.h"
#include "project/config/ConfigAbs.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/lists/AlarmList.h"
#include "controls/lists/ListBox.h"
#include "project/ProjectAbs.h"
#include "project/tags/SystemValueIds.h"
#include "project/values/Value.h"
#include "render/RunnerGUIImpl.h"
#include "controls/lists/ListPositions.h"
#include "screen/items/ItemSupport.h"
#include "screen/ScreenManager.h"
#include "screen/items/ScreenRecords.h"

namespace Factory {

namespace {

// The lists' remembered positions outlive their screens. A change to a new
// screen remembers the positions of the screen left; a step back to the
// previous screen restores them.
class ScreenListPositions : public KPN::Controls::ListPositions {
 public:
  bool GetRemember() const override {
    ScreenManager* manager = ScreenManager::Instance();
    return manager && manager->GetHistory().savePositions;
  }
  bool GetRestore() const override {
    ScreenManager* manager = ScreenManager::Instance();
    return manager && manager->GetHistory().restorePositions;
  }
};

// What alarm lists take from the runtime environment and the screen manager.
class RuntimeAlarmListEnvironment : public KPN::Controls::AlarmListEnvironment {
 public:
  Alarm::ServiceAbs* GetAlarmService() override {
    ProjectAbs* project = Project();
    return project ? project->GetAlarmService() : nullptr;
  }
  Value* GetPriorityOrderTag() override { return Project() ? Project()->GetAlarmPriorityValue() : nullptr; }
  Value* GetHistoryTag() override { return Project() ? Project()->GetAlarmListValue1() : nullptr; }
  Value* GetSystemHistoryTag() override { return Project() ? Project()->GetAlarmListValue2() : nullptr; }
  Value* GetHoldTag() override { return Project() ? Project()->GetAlarmListValue3() : nullptr; }
  Value* GetFilterTag() override { return Project() ? Project()->GetAlarmListStateValue() : nullptr; }
  void SetPriorityOrder(bool on) override {
    if (ConfigAbs* config = Project() ? Project()->GetConfiguration() : nullptr) config->SetAlarmPriority(on ? 1 : 0);
  }
  uint32_t GetMaxAlarmCount() override { return Project() ? Project()->GetAlarmHistorySize() : 0; }
  uint32_t GetAlarmIdCount() override { return Project() ? Project()->GetTagCountOfType(1) : 0; }
  std::string GetDateTimeFormat(int32_t id) override {
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    if (const std::string* text = runner ? runner->GetText(uint32_t(id)) : nullptr) return *text;
    return Project() ? Project()->GetProjectText(uint32_t(id)) : std::string();
  }
  // The tag records of alarms carry no help screen here.
  uint16_t GetAlarmHelpScreen(const Alarm::Alarm&) override { return 0xFFFF; }
  bool GetCloseHelpOnAlarmRemoved() override { return true; }
  bool GetTextOffsetFlipped() override {
    ProjectAbs* project = Project();
    const Value* flag = project ? project->FindSystemValue(SystemValueId::WebProcess) : nullptr;
    return flag && flag->GetBool();
  }
  void ShowHelpScreen(uint16_t id, const Alarm::Alarm& entry) override {
    if (ScreenManager* manager = ScreenManager::Instance()) manager->ShowHelpScreenForAlarm(id, entry);
  }
  void OpenScreenForAlarm(uint16_t id, const Alarm::Alarm& entry) override {
    if (ScreenManager* manager = ScreenManager::Instance()) manager->OpenScreenForAlarm(id, entry);
  }
  void CloseHelpOfAlarm(const Alarm::Alarm& entry) override {
    if (ScreenManager* manager = ScreenManager::Instance()) manager->CloseHelpScreenOfAlarm(entry);
  }

 private:
  static ProjectAbs* Project() {
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    return runner ? runner->GetRuntimeEnvironment() : nullptr;
  }
};

RuntimeAlarmListEnvironment& AlarmListEnvironment() {
  static RuntimeAlarmListEnvironment environment;
  return environment;
}

}  // namespace

KPN::Controls::ListPositions& RememberedListPositions() {
  static ScreenListPositions positions;
  return positions;
}

KPN::Controls::Control* ValueControlMakers::MakeAlarmList(const KPN::DeSer::ItemRecord& item,
                                                          const std::vector<uint32_t>& idFilter) {
  const KPN::Controls::AlarmListRecord record = KPN::Controls::AlarmListRecord::Parse(item.record);
  return new KPN::Controls::AlarmList(&item.screen, item.header.Data(), KPN::DeSer::FrameSettingsOf(item.screen),
                                      record, idFilter, AlarmListEnvironment(), &RememberedListPositions());
}

KPN::Controls::Control* ValueControlMakers::MakeListBox(const KPN::DeSer::ItemRecord& item,
                                                        const KPN::DeSer::ListBoxSets& sets) {
  const KPN::Controls::ListBoxRecord record = KPN::Controls::ListBoxRecord::Parse(item.record);
  std::unique_ptr<KPN::Controls::ListBox> list(
      new KPN::Controls::ListBox(&item.screen, item.header.Data(), KPN::DeSer::FrameSettingsOf(item.screen), record,
                                 sets.texts, &RememberedListPositions()));
  list->SetAppearances(sets.frames);
  for (double value : sets.values) list->AddEntry(value);
  list->FinishEntries();
  return list.release();
}

}  // namespace Factory
