/*
 * Builds parameter list controls from screen items and ties sort and filter buttons to them. Both
 * work on the running project's parameter list data; without a project no list is made and no
 * button is bound. Making a list also installs the function that later opens the keyboard for one
 * of its entries.
 */
#include <memory>

#include "app/factory/ValueControlMakers.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/params/ParameterList.h"
#include "project/ProjectAbs.h"
#include "render/RunnerGUIImpl.h"
#include "screen/ScreenManager.h"
#include "screen/items/DeferredCommands.h"
#include "screen/items/ItemSupport.h"
#include "screen/items/ScreenActions.h"
#include "screen/items/ScreenEnvironmentAbs.h"

namespace Factory {

namespace {

KPN::Controls::ParameterListData* Lists() {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  ProjectAbs* project = runner ? runner->GetRuntimeEnvironment() : nullptr;
  return project ? project->GetParameterListData() : nullptr;
}

// The keyboard of an entry opens as a value field's does, after the touch
// that asked for it has been handled; a list gone meanwhile opens nothing.
void InstallEditorOpener(const FontStyleTable* inputSettings) {
  // The opener is set on the class, not on one list, and keeps the raw inputSettings pointer, so
  // those settings must outlive it.
  KPN::Controls::ParameterList::SetEditorOpener([inputSettings](KPN::Controls::ParameterList& list, uint16_t index) {
    const KPN::Controls::KeyboardRequest request =
        KPN::Controls::KeyboardRequest::FromInputSettings(inputSettings, index);
    if (request.keyboardId == KPN::Controls::KeyboardRequest::kNone) return;
    KPN::Controls::ParameterList* target = &list;
    KPN::Controls::PostFunctionCall([target, request] {
      ScreenManager* manager = ScreenManager::Instance();
      // The list may be destroyed before the posted call runs. IsLive therefore has to come before
      // the first use of target.
      if (!manager || !KPN::Controls::ParameterList::IsLive(target) || !target->GetKeyboardValue()) return;
      const std::array<uint8_t, 6>& a = request.attributes;
      manager->OpenKeyboard(request.keyboardId, a[0], a[1], a[2], a[3] != 0, a[4], a[5], target,
                            target->GetKeyboardValue(), 0, nullptr, 0, 0, 0);
    });
  });
}

}  // namespace

KPN::Controls::Control* ValueControlMakers::MakeParameterList(const KPN::DeSer::ItemRecord& item,
                                                              const std::vector<uint16_t>& groups,
                                                              const KPN::Controls::VisualProperties& normal,
                                                              const KPN::Controls::VisualProperties& locked) {
  KPN::Controls::ParameterListData* data = Lists();
  if (!data) return nullptr;
  // Without an environment the settings are null and are passed on as such.
  const FontStyleTable* inputSettings = m_environment ? m_environment->GetInputSettings() : nullptr;
  InstallEditorOpener(inputSettings);
  const KPN::Controls::ParameterListRecord record = KPN::Controls::ParameterListRecord::Parse(item.record);
  std::unique_ptr<KPN::Controls::ParameterList> list(new KPN::Controls::ParameterList(
      &item.screen, item.header.Data(), KPN::DeSer::FrameSettingsOf(item.screen), record, groups, normal, locked, *data,
      inputSettings, &RememberedListPositions()));
  // The mask keeps the upper three bits, so flags of 0xB5 arrive as 0xA0. Until release the
  // unique_ptr frees the list if this call throws; afterwards the caller owns it.
  list->FinishCreation(uint8_t(record.columnFlags & 0xE0));
  return list.release();
}

void ValueControlMakers::BindParameterListButton(uint32_t listId, KPN::Controls::Button& button, uint16_t functionId) {
  KPN::Controls::ParameterListData* data = Lists();
  if (!data) return;
  // Sort by ID, by description, descending, filter on.
  const int kind = functionId == 3591 ? 0 : functionId == 3592 ? 1 : functionId == 3593 ? 2 : 3;
  data->BindButton(listId, button, kind);
}

}  // namespace Factory
