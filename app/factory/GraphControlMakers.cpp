#include <memory>

#include "app/factory/ValueControlMakers.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/graph/Graph.h"
#include "project/ProjectAbs.h"
#include "screen/items/ItemSupport.h"
#include "screen/items/ScreenRecords.h"
#include "sysmsg/SystemMessage.h"
#include "trend/GraphFactory.h"
#include "trend/TagArrayTable.h"

namespace Factory {

KPN::Controls::Control* ValueControlMakers::MakeTrendGraph(const KPN::DeSer::ItemRecord& item,
                                                           const std::vector<uint8_t>& curves) {
  if (item.record.size() < KPN::Controls::Graph::kRecordSize) return nullptr;
  KPN::Controls::GraphEnvironment env;
  ProjectAbs* project = m_graphProject;
  env.blocks = project ? project->GetGraphBlockManager() : nullptr;
  // Sample and XY graphs over array tags find their elements here.
  if (project) env.tagArrays = Trend::TagArrayTable(project->GetTrendRecords()).Entries();
  env.frameSettings = &KPN::DeSer::FrameSettingsOf(item.screen);
  env.projectText = [project](uint32_t id) { return project ? project->GetProjectText(id) : std::string(); };
  env.systemMessage = [](const std::string& text, int64_t code) {
    if (code < 0)
      SystemMessage::Error(text, SystemMessage::ActionContinue);
    else
      SystemMessage::ErrorWithCode(text, static_cast<int32_t>(code), SystemMessage::ActionContinue);
  };
  env.web = m_graphFactory && m_graphFactory->IsWeb();
  return new KPN::Controls::Graph(nullptr, &item.screen, env, item.header.Data(), item.record, curves);
}

}  // namespace Factory
