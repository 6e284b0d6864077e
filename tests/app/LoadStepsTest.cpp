// The steps of other subsystems that the runtime and the tool hand to the
// project load.
#include "app/project/LoadSteps.h"
#include "app/project/Project.h"
#include "project/load/ProjectLoad.h"
#include "trend/GraphBlockManager.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

class RecordingGraphs : public GraphBlockManager {
 public:
  using GraphBlockManager::GraphBlockManager;
  void InitGraphArchives() override { ++prepared; }
  int prepared = 0;
};

TEST(LoadStepsTest, TheToolAndTheRuntimeShareTheStepsAroundTheLoad) {
  int mode = 0;
  Project project(false, false, false, false, &mode);
  auto graphs = boost::make_shared<RecordingGraphs>(project, false);
  project.SetGraphBlockManager(graphs);

  KPN::DeSer::ProjectLoadHooks tool;
  App::SetCommonLoadSteps(tool, false);
  EXPECT_TRUE(tool.initUserManagement);
  EXPECT_TRUE(tool.applyTouchSettings);
  EXPECT_EQ(tool.trace, nullptr);
  EXPECT_FALSE(tool.createWebServer);  // the tool runs no web server
  EXPECT_FALSE(tool.readMqtt);         // nor an MQTT client
  tool.initGraphArchives(project);
  EXPECT_EQ(graphs->prepared, 1);
  // Without a touch service the settings stay with the facade.
  tool.applyTouchSettings(project, 800, 480);

  KPN::DeSer::ProjectLoadHooks runtime;
  App::SetRuntimeLoadSteps(runtime, true);
  EXPECT_NE(runtime.trace, nullptr);
  EXPECT_TRUE(runtime.createWebServer);
  EXPECT_TRUE(runtime.readMqtt);
  EXPECT_TRUE(runtime.initGraphArchives);
}

}  // namespace
