// The user action log over the facade: the project's user-log settings as
// the log sees them, its on/off switch, and the one log per process that
// becomes the tag values' change log.
#include "app/config/ConfigDefaultValues.h"
#include "app/project/Project.h"
#include "app/project/UserLogEnvironment.h"
#include "project/file/StringMap.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/ValueChangeLogAbs.h"
#include "userlog/UserLogger.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records what the log writes into the application state.
class RecordingConfig : public ConfigDefaultValues {
 public:
  explicit RecordingConfig(ProjectAbs& project) : ConfigDefaultValues(project) {}
  void SetUserLoggerActive(uint32_t value) override { written.push_back(value); }
  bool GetUserLoggerActive() const override { return active; }
  bool active = true;
  std::vector<uint32_t> written;
};

// Gives each test a new facade. The project receives the address of mode, which is declared first
// and therefore outlives it.
class UserLogEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override { project.reset(new Project(false, false, false, false, &mode)); }
  void TearDown() override { project.reset(); }

  int mode = 0;
  std::unique_ptr<Project> project;
};

TEST_F(UserLogEnvironmentTest, SettingsComeFromTheProjectHeaderFields) {
  // The log directory is stored as a text id: value 4 of the header holds 42, and the environment
  // looks that id up in the text map.
  project->GetTextMap().Insert(42, "logs\\daily");
  project->SetProjectDirectory("/panel/project/");
  project->SetProjectName("line3.prj");
  project->SetUserLogFlag1(1);
  project->SetUserLogFlag2(0);
  project->SetUserLogFlag3(1);
  project->SetUserLogValue1(500);
  project->SetUserLogValue2(7);
  project->SetUserLogValue3(12);
  project->SetUserLogValue4(42);
  App::UserLogEnvironment env(*project);
  EXPECT_TRUE(env.IsUserLogConfigured());
  EXPECT_FALSE(env.IsUserLogNewFilePerDay());
  EXPECT_TRUE(env.IsUserLogSystemMessages());
  EXPECT_EQ(500, env.GetUserLogMaxRecords());
  EXPECT_EQ(7, env.GetUserLogMaxFiles());
  EXPECT_EQ(12, env.GetUserLogFreeSpaceMB());
  EXPECT_EQ("logs\\daily", env.GetUserLogDirectoryText());
  EXPECT_EQ("/panel/project/", env.GetProjectDirectory());
  // The extension is dropped from the project's name: "line3.prj" becomes "line3".
  EXPECT_EQ("line3", env.GetProjectName());
  // Relative log folders lie in the project.
  EXPECT_EQ("/panel/project/", env.GetBaseDirectory());
  EXPECT_FALSE(env.AreRootedPathsRelative());
}

TEST_F(UserLogEnvironmentTest, TagsAreNamedByTheProjectsTableOfNames) {
  project->GetTextMap().Insert(1, "Motor");
  project->GetTextMap().Insert(2, "Speed");
  // The second number of a node is a text id and the third is its parent's index, with 0xFFFFFFFF
  // for none. Name index 1 finds {4, 2, 0}: text 2 is "Speed", and parent 0 adds text 1, "Motor",
  // in front with a dot.
  project->GetTagNameTable().SetNodes({{0, 1, 0xFFFFFFFFu}, {4, 2, 0}});
  App::UserLogEnvironment env(*project);
  NumericValue<uint16_t> speed(0), element(0), unnamed(0);
  speed.Init(0, 1, false, true, false);
  // The third argument makes this value an array element, so the node's first number, 4, is
  // appended as "[4]". The speed value uses the same node without it.
  element.Init(0, 1, true, true, false);
  // A name index of -1 points to no node, which gives an empty name and not an error.
  unnamed.Init(0, -1, false, true, false);
  EXPECT_EQ("Motor.Speed", env.GetTagName(speed));
  EXPECT_EQ("Motor.Speed[4]", env.GetTagName(element));
  EXPECT_EQ("", env.GetTagName(unnamed));
}

TEST_F(UserLogEnvironmentTest, SwitchReachesStatusValuesAndApplicationState) {
  App::UserLogEnvironment env(*project);
  // Without a configuration the log counts as switched on.
  EXPECT_TRUE(env.GetUserLoggerActive());
  NumericValue<bool> status(false);
  // The status value is registered under 0x81 so that the test can watch what SetUserLogStatus
  // writes to it.
  project->AddSystemValue(0x81, &status);
  auto config = boost::make_shared<RecordingConfig>(*project);
  // False differs from the answer given without a configuration, so the next check proves that the
  // configuration is now asked.
  config->active = false;
  project->SetConfiguration(config);
  EXPECT_FALSE(env.GetUserLoggerActive());

  // The two setters have separate targets. SetUserLogStatus writes the registered status value and
  // the project's own logger value, while SetUserLoggerActive writes only to the configuration.
  // The calls are mixed on purpose: the configuration must end up with just 1 and 0, one entry for
  // each SetUserLoggerActive call.
  env.SetUserLogStatus(true);
  EXPECT_TRUE(status.GetBool());
  EXPECT_TRUE(project->GetUserLoggerValue()->GetBool());
  env.SetUserLoggerActive(true);
  env.SetUserLogStatus(false);
  EXPECT_FALSE(status.GetBool());
  EXPECT_FALSE(project->GetUserLoggerValue()->GetBool());
  env.SetUserLoggerActive(false);
  EXPECT_EQ((std::vector<uint32_t>{1, 0}), config->written);
}

TEST_F(UserLogEnvironmentTest, OneLogPerProcessBecomesTheChangeLog) {
  const UL::PrefixCreator prefix = [](const std::string&) { return std::string("P"); };
  // The first Install creates the log and also registers it as the change log for tag values,
  // which is why both accessors return the same pointer.
  ASSERT_TRUE(App::UserLogEnvironment::Install(*project, prefix));
  UL::UserLogger* log = UL::UserLogger::Instance();
  ASSERT_NE(nullptr, log);
  EXPECT_EQ(log, ValueChangeLogAbs::Installed());
  // A second Install is refused and leaves the first log in place; it does not replace it.
  EXPECT_FALSE(App::UserLogEnvironment::Install(*project, prefix));
  EXPECT_EQ(log, UL::UserLogger::Instance());
  // A project without the setting: the log starts without a writer and
  // records nothing.
  EXPECT_TRUE(log->Init());
  EXPECT_FALSE(log->IsEnabled());
  log->Stop(true);
  // The facade's end ends the log.
  project.reset();
  EXPECT_EQ(nullptr, UL::UserLogger::Instance());
  EXPECT_EQ(nullptr, ValueChangeLogAbs::Installed());
}

}  // namespace
