// The key buttons that show a trend graph's times or autoscroll state, the
// keys that show a graph block's recording state, and the list of a graph's
// curves (item `ItemType::LinkedTextList`).

#include "app/factory/ValueControlMakers.h"

#include "controls/buttons/Button.h"
#include "controls/graph/GraphLinkRegistry.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/graph/LinkedTextList.h"
#include "project/ProjectAbs.h"
#include "render/RunnerGUIImpl.h"
#include "screen/items/ItemSupport.h"
#include "screen/items/ScreenEnvironmentAbs.h"
#include "trend/GraphBlockManager.h"

namespace Factory {

void ValueControlMakers::RegisterGraphButton(uint32_t graphId, uint32_t second, KPN::Controls::Button& button,
                                             uint16_t functionId) {
  // A time button's second parameter names the text of its time format.
  const std::string format = functionId != KPN::Controls::GraphLinkRegistry::kAutoscroll && m_environment
                                 ? m_environment->GetProjectText(second)
                                 : std::string();
  KPN::Controls::GraphLinkRegistry::LinkItem(graphId, format, button, functionId);
}

KPN::Controls::Control* ValueControlMakers::MakeLinkedTextList(const KPN::DeSer::ItemRecord& item,
                                                               const KPN::Controls::VisualProperties& text) {
  return new KPN::Controls::LinkedTextList(&item.screen, item.header.Data(), KPN::DeSer::FrameSettingsOf(item.screen),
                                           text, item.record);
}

Value* ValueControlMakers::FindTrendValue(uint16_t id) {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  ProjectAbs* project = runner ? runner->GetRuntimeEnvironment() : nullptr;
  GraphBlockManager* blocks = project ? project->GetGraphBlockManager() : nullptr;
  return blocks ? blocks->GetStateValue(id) : nullptr;
}

}  // namespace Factory
