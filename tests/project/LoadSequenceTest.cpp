// The order and results of the load sequence in the runtime's and the
// tool's form: configuration, header values, the steps of other subsystems,
// project settings, file time and application files.

#include "tests/project/ProjectLoadFixture.h"

#include "app/config/ConfigDefaultValues.h"
#include "project/tags/TagRuntimeData.h"
#include "sysmsg/ProjectLoadMessages.h"

#include <fstream>

using namespace ProjectTest;

namespace {

Fixtures::ProjectWriter Settings()
{
    Fixtures::ProjectWriter w("Plant.Main");
    w.AddCommunication(Fixtures::Communication{});
    Fixtures::TagSpec t;
    t.code = Fixtures::CodeInt16;
    w.AddCommTag(0, "A", t);
    w.SetBuildCount(42);
    w.SetAlarmPriority(3);
    w.SetTouchSettings(11, 22);
    return w;
}

TEST_F(ProjectLoadTest, RuntimeLoadRunsEveryStepInOrder)
{
    Settings().WriteTo(dir.Path());
    std::ofstream(dir.Path() + "appl/extra.txt") << "x";
    std::vector<std::string> steps;
    std::string configName;
    file.reset(new KPN::DeSer::ProjectFile(dir.Path(), ""));
    ASSERT_TRUE(file->Open());
    parameters.reset(new KPN::DeSer::ProjectLoadParameters(dir.Path(), file->GetHeader(), file->GetReader(), factory,
                                                           tags, KPN::DeSer::LoadMode::Runtime));
    KPN::DeSer::ProjectLoadHooks& hooks = parameters->hooks;
    hooks.splashText = [&](const std::string& text) { steps.push_back("splash " + text); };
    hooks.initializeRemoteControl = [&] {
        steps.push_back("remote control");
        return 5;
    };
    hooks.initUserManagement = [&](ProjectAbs&) { steps.push_back("users"); };
    hooks.createConfiguration = [&](ProjectAbs& p, const std::string& name) {
        steps.push_back("configuration");
        configName = name;
        return boost::shared_ptr<ConfigAbs>(new ConfigDefaultValues(p));
    };
    hooks.readProjectTables = [&](ProjectAbs&, KPN::DeSer::SectionReader&, const std::uint8_t*) {
        steps.push_back("tables");
        return true;
    };
    hooks.applyTouchSettings = [&](ProjectAbs&, std::uint16_t a, std::uint16_t b) {
        steps.push_back("touch " + std::to_string(a) + " " + std::to_string(b));
    };
    hooks.initGraphArchives = [&](ProjectAbs&) { steps.push_back("graphs"); };
    ASSERT_TRUE(KPN::DeSer::LoadProject(*parameters, project)) << recorder->All();

    EXPECT_EQ(steps, (std::vector<std::string>{"remote control", "users", "splash Deserializing project...",
                                               "configuration", "tables", "touch 11 22", "graphs"}));
    EXPECT_EQ(recorder->All(), "8: Accessing 'Initialize RemoteControl' failed with error '5' !\n");
    EXPECT_EQ(configName, "Plant.Main");
    EXPECT_NE(project.GetConfiguration(), nullptr);
    EXPECT_EQ(project.GetBuildCount(), 42u);
    EXPECT_EQ(project.GetAlarmPriority(), 3);
    EXPECT_EQ(project.GetProjectFilePath(), dir.Path() + "appl/Plant.Main@.kvp");
    EXPECT_EQ(project.GetSpfFilePath(), dir.Path() + "appl/.spf");
    EXPECT_NE(project.GetProjectFileTime(), 0);
    EXPECT_EQ(project.GetApplicationFiles(),
              (std::vector<std::string>{"comm.ini", "extra.txt", "Plant.Main@.kvp"}));
    // The application state was reset to the project's defaults: the alarm
    // priority comes from the project.
    EXPECT_EQ(project.GetAlarmPriorityValue()->GetUInt8(), 3);
    // The runtime makes sure of the system values the screens need.
    EXPECT_NE(project.GetSystemValue(136), nullptr);
    EXPECT_EQ(project.GetTagCountOfType(Fixtures::CodeInt16), 1u);
}

TEST_F(ProjectLoadTest, ToolLoadHandsOnlyTheTouchSettings)
{
    ASSERT_TRUE(Load(Settings(), KPN::DeSer::LoadMode::Tool)) << recorder->All();
    EXPECT_EQ(project.GetBuildCount(), 0u);
    EXPECT_EQ(project.GetTouchSetting(0), 11);
    EXPECT_EQ(project.GetTouchSetting(1), 22);
    EXPECT_EQ(project.GetConfiguration(), nullptr);
}

TEST_F(ProjectLoadTest, TruncatedProjectNameIsALoadError)
{
    Fixtures::ProjectWriter w = Settings();
    w.SetHeaderByte(229, 0x40);  // name length far beyond the file
    w.WriteTo(dir.Path());
    try {
        LoadWritten();
        FAIL() << "loaded";
    } catch (const KPN::DeSer::ProjectFileError& e) {
        EXPECT_NE(std::string(e.what()).find("section 'project name'"), std::string::npos) << e.what();
    }
}

TEST_F(ProjectLoadTest, ManyTagsInOneBucket)
{
    Fixtures::ProjectWriter w("many");
    w.AddCommunication(Fixtures::Communication{});
    for (int i = 0; i < 300; ++i) {
        Fixtures::TagSpec t;
        t.code = std::uint8_t(i % 12);
        t.limits.none = i % 3 != 0;
        t.limits.upper = Fixtures::Limit::Tag(std::uint32_t((i + 12) % 300));  // a tag of the same type
        w.AddCommTag(0, "T" + std::to_string(i), t);
    }
    ASSERT_TRUE(Load(w)) << recorder->All();
    EXPECT_EQ(store.BucketCount(), 1u);
    for (std::uint32_t id = 0; id < 300; ++id)
        ASSERT_NE(ValueOf(id), nullptr) << id;
    EXPECT_EQ(project.GetFirstTagIdOfType(1), 1u);
    EXPECT_EQ(project.GetTagCount(), 300u);
}

}  // namespace

#include "tests/fixtures/DemoProject.h"

namespace {

TEST_F(ProjectLoadTest, DemoProjectLoads)
{
    ASSERT_TRUE(Load(Fixtures::MakeDemoProject())) << recorder->All();
    EXPECT_TRUE(recorder->messages.empty()) << recorder->All();
    EXPECT_EQ(registrations.finished, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(project.GetCommunicationCount(), 2);
}

}  // namespace
