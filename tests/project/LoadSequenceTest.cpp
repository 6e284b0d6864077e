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

Fixtures::ProjectWriter Settings() {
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

TEST_F(ProjectLoadTest, RuntimeLoadRunsEveryStepInOrder) {
  Settings().WriteTo(dir.Path());
  // Placed beside the project before the load and mentioned nowhere in it. It turns up in
  // GetApplicationFiles, so that list reflects what is in the directory.
  std::ofstream(dir.Path() + "appl/extra.txt") << "x";
  std::vector<std::string> steps;
  std::string configName;
  // Done step by step because the hooks must be set after the parameters exist and before
  // LoadProject runs. The file comes first: its header and reader go into the parameters.
  file.reset(new KPN::DeSer::ProjectFile(dir.Path(), ""));
  ASSERT_TRUE(file->Open());
  parameters.reset(new KPN::DeSer::ProjectLoadParameters(dir.Path(), file->GetHeader(), file->GetReader(), factory,
                                                         tags, KPN::DeSer::LoadMode::Runtime));
  // The hooks add to one list as they are called, which makes the order of the steps something to
  // compare. They hold references to locals, so they may run only within this test.
  KPN::DeSer::ProjectLoadHooks& hooks = parameters->hooks;
  hooks.splashText = [&](const std::string& text) { steps.push_back("splash " + text); };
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

  EXPECT_EQ(steps, (std::vector<std::string>{"users", "splash Deserializing project...", "configuration", "tables",
                                             "touch 11 22", "graphs"}));
  EXPECT_EQ(recorder->All(), "");
  EXPECT_EQ(configName, "Plant.Main");
  EXPECT_NE(project.GetConfiguration(), nullptr);
  EXPECT_EQ(project.GetBuildCount(), 42u);
  EXPECT_EQ(project.GetAlarmPriority(), 3);
  EXPECT_EQ(project.GetProjectFilePath(), dir.Path() + "appl/Plant.Main@.kvp");
  // The prefetch file is named after the project, for the runtime and the
  // tool alike.
  EXPECT_EQ(project.GetSpfFilePath(), dir.Path() + "appl/Plant.Main.spf");
  EXPECT_NE(project.GetProjectFileTime(), 0);
  EXPECT_EQ(project.GetApplicationFiles(),
            (std::vector<std::string>{"comm.ini", "extra.txt",
                                      Fixtures::ProjectWriter::PrinterDefinitionName() + ".pcl", "Plant.Main@.kvp"}));
  // The application state was reset to the project's defaults: the alarm
  // priority comes from the project.
  EXPECT_EQ(project.GetAlarmPriorityValue()->GetUInt8(), 3);
  // The runtime makes sure of the system values the screens need.
  EXPECT_NE(project.GetSystemValue(136), nullptr);
  EXPECT_EQ(project.GetTagCountOfType(Fixtures::CodeInt16), 1u);
}

TEST_F(ProjectLoadTest, ToolLoadHandsOnlyTheTouchSettings) {
  ASSERT_TRUE(Load(Settings(), KPN::DeSer::LoadMode::Tool)) << recorder->All();
  // The project holds 42 here as well, but a tool's load leaves the build count at 0 and creates
  // no configuration. The touch settings arrive in the facade itself.
  EXPECT_EQ(project.GetBuildCount(), 0u);
  EXPECT_EQ(project.GetTouchSetting(0), 11);
  EXPECT_EQ(project.GetTouchSetting(1), 22);
  EXPECT_EQ(project.GetConfiguration(), nullptr);
}

TEST_F(ProjectLoadTest, TruncatedProjectNameIsALoadError) {
  Fixtures::ProjectWriter w = Settings();
  w.SetHeaderByte(229, 0x40);  // name length far beyond the file
  w.WriteTo(dir.Path());
  // FAIL is reached when the load returns at all, with true or false: a name that runs past the
  // file has to end in an exception that names the section. An exception of an unrelated type
  // would pass this handler by and fail the test too.
  try {
    LoadWritten();
    FAIL() << "loaded";
  } catch (const KPN::DeSer::ProjectFileError& e) {
    EXPECT_NE(std::string(e.what()).find("section 'project name'"), std::string::npos) << e.what();
  }
}

TEST_F(ProjectLoadTest, ManyTagsInOneBucket) {
  Fixtures::ProjectWriter w("many");
  w.AddCommunication(Fixtures::Communication{});
  // Every third tag has limits. 300 is a multiple of 12, so the limit tag has the same type even
  // where the ids wrap round: tag 288 has type 0, and its limit is tag 300 % 300 = 0, also of type
  // 0. Tag 0 in turn is limited by tag 12, which follows it, so a limit must resolve whichever of
  // the two tags comes first.
  for (int i = 0; i < 300; ++i) {
    Fixtures::TagSpec t;
    t.code = std::uint8_t(i % 12);
    t.limits.none = i % 3 != 0;
    t.limits.upper = Fixtures::Limit::Tag(std::uint32_t((i + 12) % 300));  // a tag of the same type
    w.AddCommTag(0, "T" + std::to_string(i), t);
  }
  ASSERT_TRUE(Load(w)) << recorder->All();
  EXPECT_EQ(store.BucketCount(), 1u);
  for (std::uint32_t id = 0; id < 300; ++id) ASSERT_NE(ValueOf(id), nullptr) << id;
  EXPECT_EQ(project.GetFirstTagIdOfType(1), 1u);
  EXPECT_EQ(project.GetTagCount(), 300u);
}

}  // namespace

#include "tests/fixtures/DemoProject.h"

namespace {

TEST_F(ProjectLoadTest, DemoProjectLoads) {
  ASSERT_TRUE(Load(Fixtures::MakeDemoProject())) << recorder->All();
  // Even a message that does not stop the load fails this test. Both communications must then
  // finish, in the order of their indexes.
  EXPECT_TRUE(recorder->messages.empty()) << recorder->All();
  EXPECT_EQ(registrations.finished, (std::vector<std::uint8_t>{0, 1}));
  EXPECT_EQ(project.GetCommunicationCount(), 2);
}

}  // namespace

#include "project/load/LoadTraceAbs.h"
#include "project/tables/ProjectTables.h"
#include "trend/TagArrayTable.h"

namespace {

// Puts the calls of the trace in one list, with a word in front for the kind of call, so that the
// order across the different methods can be compared. Text given to Write is kept as it is.
class RecordingTrace : public KPN::DeSer::LoadTraceAbs {
 public:
  void StartTimer() override { lines.push_back("timer"); }
  void Write(const std::string& text) override { lines.push_back(text); }
  void StartMemoryTrace() override { lines.push_back("memory"); }
  void StopMemoryTrace(const std::string& label) override { lines.push_back("used " + label); }
  void WriteMemoryStatus(const std::string& label) override { lines.push_back("status " + label); }
  std::vector<std::string> lines;
};

// Some entries compete or are empty: two screens with id 7, a screen without a name, two bytes for
// id 9. Where an id comes twice, the first entry is expected to stay.
Fixtures::ProjectWriter WithTables() {
  Fixtures::ProjectWriter w = Settings();
  w.AddScreen(7, "Main", 2, 0x1234);
  w.AddScreen(7, "Second of 7");
  w.AddScreen(8, "");
  // The first number picks the table: 2 is read back through GetText2, 3 through moreTexts. The
  // second is the text's id.
  w.AddTableText(2, 1, "two");
  w.AddTableText(3, 5, "three");
  w.AddIdList(4, {10, 11, 12});
  w.AddTrendRecord(0x1122334455667788ull);
  w.AddFontStyle(3, 0x09, 14);
  std::vector<std::uint8_t> info(44, 0);
  info[12] = 7;
  w.AddScreenInfo(info);
  w.AddIdByte(9, 4);
  w.AddIdByte(9, 5);
  w.AddDisplayFormat(0, 0xFFFF, 1);
  w.AddConversionEntry(0, 1, 1, 0, "m");
  return w;
}

TEST_F(ProjectLoadTest, RuntimeLoadReadsTheProjectTablesAndWritesItsTrace) {
  RecordingTrace trace;
  WithTables().WriteTo(dir.Path());
  file.reset(new KPN::DeSer::ProjectFile(dir.Path(), ""));
  ASSERT_TRUE(file->Open());
  parameters.reset(new KPN::DeSer::ProjectLoadParameters(dir.Path(), file->GetHeader(), file->GetReader(), factory,
                                                         tags, KPN::DeSer::LoadMode::Runtime));
  parameters->hooks.trace = &trace;
  int webServers = 0;
  parameters->hooks.createWebServer = [&](const WebInterface::WebSettings&) { ++webServers; };
  ASSERT_TRUE(KPN::DeSer::LoadProject(*parameters, project)) << recorder->All();

  KPN::DeSer::ProjectTables& tables = project.GetProjectTables();
  // Three screens were added, but the second one with id 7 makes no entry of its own.
  EXPECT_EQ(tables.screens.Size(), 2u);
  EXPECT_EQ(tables.screens.GetName(7), "Main");  // the first record of an id wins
  EXPECT_EQ(tables.screens.GetName(8), "");
  EXPECT_EQ(project.GetText2(1), "two");
  EXPECT_EQ(tables.moreTexts.Get(5), "three");
  ASSERT_EQ(project.GetIdLists().size(), 1u);
  EXPECT_EQ(project.GetIdLists()[0].list, (std::vector<std::uint32_t>{10, 11, 12}));
  EXPECT_EQ(project.GetTrendRecords(), (std::vector<std::uint64_t>{0x1122334455667788ull}));
  EXPECT_EQ(project.GetFontStyleTable().GetFontId(0), 3);
  EXPECT_EQ(project.GetFontStyleTable().GetFontSize(0), 14);
  EXPECT_EQ(project.GetConversionTable()->GetEntryCount(), 1u);
  ASSERT_NE(tables.screenInfo.At(0), nullptr);
  EXPECT_EQ(tables.screenInfo.At(0)->screenId, 7);
  EXPECT_EQ(tables.displayFormats.Size(), 1u);
  EXPECT_EQ(project.GetIdByteMap()->at(9), 4);  // the first value of an id stays
  EXPECT_EQ(webServers, 0);                     // the project asks for none

  // The whole trace is compared, order included. The 1 is the single tag of Settings, and the file
  // name at the end is the project's name with .prj.
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"timer", "timer", "memory", "used Communication creation", "timer",
                                                   "Deserialization of 1 tags", "Started communications",
                                                   "status Deserialized project",
                                                   "status Finished reading project Plant.Main.prj"}));
}

TEST_F(ProjectLoadTest, RuntimeLoadFailsOnATrendSectionBeyondTheFile) {
  Fixtures::ProjectWriter w = WithTables();
  w.SetHeaderByte(313, 0x7F);  // trend records far beyond the end of the file
  // Unlike the overlong project name, which throws, this ends in false, and no trend record
  // reaches the facade.
  ASSERT_FALSE(Load(w, KPN::DeSer::LoadMode::Runtime)) << recorder->All();
  EXPECT_TRUE(project.GetTrendRecords().empty());
  // Not a silent failure: the unreadable file is reported.
  ASSERT_FALSE(recorder->messages.empty());
  EXPECT_NE(recorder->All().find("Can't find or read from file"), std::string::npos) << recorder->All();
}

TEST_F(ProjectLoadTest, TheTagArrayTableIsIndexedByTheArrayTagsId) {
  Fixtures::ProjectWriter w = Settings();
  // The larger id goes in first: a place in the table comes from the id, not from the order of the
  // records. The size is the largest id plus one, 3 + 1 = 4, which leaves ids 0 and 2 as empty
  // places.
  w.AddTagArray(3, 40, 5);
  w.AddTagArray(1, 7, 2);
  ASSERT_TRUE(Load(w, KPN::DeSer::LoadMode::Runtime)) << recorder->All();
  const Trend::TagArrayTable table(project.GetTrendRecords());
  ASSERT_EQ(table.Size(), 4u);
  EXPECT_EQ(table.GetFirstElement(3), 40);
  EXPECT_EQ(table.GetElementCount(3), 5u);
  EXPECT_EQ(table.GetFirstElement(1), 7);
  EXPECT_EQ(table.GetElementCount(1), 2u);
  EXPECT_EQ(table.GetElementCount(0), 0u);  // ids in between: no array
  // Id 4 is past the end of the table: the count is 0 and the first element -1, not an error.
  EXPECT_EQ(table.GetElementCount(4), 0u);
  EXPECT_EQ(table.GetFirstElement(4), -1);
}

TEST(HeaderValuesTest, EverySettingOfTheHeaderReachesTheFacade) {
  int mode = 0;
  Project project(false, false, false, false, &mode);
  // The header stores file names as text ids, so the texts have to be in the map before the header
  // values are handed over. The ids 3, 4 and 5 are put at 324, 328 and 416 below.
  project.GetTextMap().Insert(3, "cert.pem");
  project.GetTextMap().Insert(4, "key.pem");
  project.GetTextMap().Insert(5, "print.xml");
  std::uint8_t h[656] = {};
  // Stores a value low byte first: put(40, 1000, 2) splits 0x03E8 into 0xE8 at 40 and 0x03 at 41.
  auto put = [&h](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) h[at + i] = std::uint8_t(v >> (8 * i));
  };
  put(36, 4, 1);
  put(37, 1, 1);
  put(38, 9, 1);
  put(39, 8, 1);
  put(40, 1000, 2);
  put(42, 1, 1);
  put(43, 2, 1);
  put(60, 0x03, 1);
  put(69, 7, 1);
  put(70, 0x02, 1);
  put(71, 6, 1);
  put(120, 0x05, 1);
  put(122, 0x1234, 2);
  put(124, 0x4321, 2);
  put(136, 0xFF112233, 4);
  put(148, 0x13, 1);
  put(149, 18, 1);
  put(150, 0x15, 1);
  put(213, 2, 1);
  put(214, 0, 2);
  put(224, 77, 4);
  put(246, 3, 1);
  put(318, 8081, 2);
  put(321, 0x03, 1);
  put(322, 443, 2);
  put(324, 3, 4);
  put(328, 4, 4);
  put(332, 99, 4);
  put(341, 2, 1);
  put(342, 45, 2);
  put(416, 5, 4);
  put(424, 12, 4);
  put(478, 6, 2);
  // The image ids take 4 bytes each from 516 on, so image 22 lies at 516 + 88 = 604, and image 23,
  // left at 0, lies at 608.
  put(516 + 22 * 4, 0xABCD, 4);
  KPN::DeSer::HandHeaderValues(h, project);

  EXPECT_EQ(project.GetHeaderByte36(), 4u);
  EXPECT_EQ(project.GetHeaderFlag37(), 1);
  EXPECT_EQ(project.GetHeaderByte38(), 9);
  EXPECT_EQ(project.GetHeaderByte39(), 8);
  EXPECT_EQ(project.GetHeaderWord40(), 1000);
  EXPECT_TRUE(project.IsBindingFlag2());
  EXPECT_FALSE(project.IsBindingFlag1());  // only a stored 1 counts
  EXPECT_EQ(project.GetScreenOption(), 1);
  // The stored byte counts in hundreds: a 7 gives 700, and the 6 for the other percent value gives
  // 600.
  EXPECT_EQ(project.GetPercent2(), 700u);
  EXPECT_EQ(project.GetScreenManagerFlag(), 0);
  EXPECT_EQ(project.GetPercent1(), 600u);
  // The stored 0x05 is binary 101: bits 0 and 2 are set and bit 1 is not.
  EXPECT_EQ(project.GetOptionBit0(), 1);
  EXPECT_EQ(project.GetOptionBit1(), 0);
  EXPECT_EQ(project.GetOptionBit2(), 1);
  EXPECT_EQ(project.GetHeaderWord122(), 0x1234u);
  EXPECT_EQ(project.GetHeaderWord124(), 0x4321u);
  EXPECT_EQ(project.GetColor1(), 0xFF112233u);
  EXPECT_EQ(project.GetColor2(), 0u);
  EXPECT_EQ(project.GetHeaderFlag148(), 1);
  EXPECT_EQ(project.GetDefaultTextStyleFlag1(), 1);
  EXPECT_EQ(project.GetDefaultTextStyleFlag2(), 0);
  EXPECT_EQ(project.GetDefaultTextStyleFlag4(), 1);
  EXPECT_EQ(project.GetDefaultTextSize(), 18);
  EXPECT_EQ(project.GetStorageOption1(), 1);
  EXPECT_EQ(project.GetStorageOption2(), 0);
  EXPECT_EQ(project.GetFileSelectionOption1(), 1);
  EXPECT_EQ(project.GetFileSelectionOption2(), 0);
  EXPECT_EQ(project.GetUserListOption(), 1);
  EXPECT_EQ(project.GetScreenChangeFlag(), 1);
  EXPECT_EQ(project.GetHeaderWord214(), 650);  // 0 stands for 650
  EXPECT_EQ(project.GetNodeCommunicationIndex(), 3);
  EXPECT_EQ(project.GetWebAuxiliaryPort(), 8081);
  EXPECT_EQ(project.IsWebTlsEnabled(), 1);
  EXPECT_EQ(project.GetWebTlsOption(), 1);
  EXPECT_EQ(project.GetWebServerPort(), 443);
  EXPECT_EQ(project.GetWebCertificateFile(), "cert.pem");
  EXPECT_EQ(project.GetWebKeyFile(), "key.pem");
  EXPECT_EQ(project.GetWebSessionValue(), 99u);
  EXPECT_EQ(project.GetWebTimeSeconds(), 45);
  EXPECT_EQ(project.GetDefaultLanguage(), 2);
  EXPECT_EQ(project.GetPrintFileName(), "print.xml");
  EXPECT_EQ(project.GetStartValue(), 12u);
  EXPECT_EQ(project.GetHeaderWord478(), 6u);
  EXPECT_EQ(project.GetSystemImageId(22), 0xABCDu);
  EXPECT_EQ(project.GetSystemImageId(23), 0u);
}

}  // namespace
