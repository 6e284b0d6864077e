// What the facade keeps besides plain settings: tag display names, screen
// object records, the table colours, the project images by id, the state
// values and the alarm settings it hands to the alarm factory.
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "tests/fixtures/ScopedEnvironment.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "alarm/FacadeSettings.h"
#include "app/project/Project.h"
#include "device/ImageSizeReader.h"
#include "script/EventManager.h"
#include "project/file/StringMap.h"
#include "project/format/TagDisplayFormatMap.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "render/RendererModules.h"

namespace {

// Each test runs against a fresh Project and its own temporary directory. The project is given the
// address of mode rather than a copy, so a test can change the mode afterwards.
class FacadeRegistriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-registries-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // array. Assigning the result to root copies the path, which then outlives the local buffer.
    root = mkdtemp(tmpl);
    // The variable is set before the project is built and restored after it is gone, so the
    // project's whole life falls inside the override.
    device.reset(new Fixtures::ScopedEnvironment("KAVENO_DEVICE_DIR", root + "/device"));
    p = std::make_unique<Project>(false, false, false, false, &mode);
  }
  // Teardown runs in reverse order of setup: the project goes while its variable and directory
  // still exist, and the tree is removed last. Resetting p again is harmless when a test has
  // already done so.
  void TearDown() override {
    p.reset();
    device.reset();
    boost::filesystem::remove_all(root);
  }

  std::string root;
  // The device folder of the test; the one before comes back after it.
  std::unique_ptr<Fixtures::ScopedEnvironment> device;
  // The project holds this address, so the member is declared before p and is destroyed after it.
  int mode = 0;
  std::unique_ptr<Project> p;
};

TEST_F(FacadeRegistriesTest, TagDisplayNamesJoinParentsNameAndIndex) {
  // Texts come from the project text table.
  p->GetTextMap().Insert(1, "Motor");
  // The ids 1 and 2 are what the nodes below use as their second field. The third field is the
  // parent's node number, with 0xFFFFFFFF for a root.
  p->GetTextMap().Insert(2, "Speed");
  // Node 0 "Motor" (no parent), node 1 "Speed" under it, element 4.
  p->GetTagNameTable().SetNodes({{0, 1, 0xFFFFFFFFu}, {4, 2, 0}});
  struct Case {
    const char* what;
    int32_t node;
    bool arrayElement;
    const char* expected;
  };
  // For the third row, node 1 has text 2, "Speed", and parent 0, whose text is "Motor", which
  // gives "Motor.Speed". The node's first field, 4, is appended as "[4]" because the value is
  // flagged as an array element; the second row has the same node without the flag and gets no
  // index.
  const Case cases[] = {
      {"plain name", 0, false, "Motor"},
      {"member of a structure", 1, false, "Motor.Speed"},
      {"array element gets its index", 1, true, "Motor.Speed[4]"},
      {"no name node", -1, true, ""},
      {"node beyond the table", 9, false, ""},
  };
  for (const Case& c : cases) {
    NumericValue<int> value(0);
    value.Init(0, c.node, c.arrayElement, false, false);
    // The old content shows that the output string is replaced even when the resulting name is
    // empty.
    std::string out = "stale";
    EXPECT_EQ(p->GetTagDisplayName(out, &value), c.expected) << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
  }
  std::string out = "stale";
  EXPECT_EQ(p->GetTagDisplayName(out, nullptr), "");
}

TEST_F(FacadeRegistriesTest, TheFacadesTableIsTheProcesssTable) {
  // The project load fills the table that the facade installed.
  EXPECT_EQ(TagNameTable::Installed(), &p->GetTagNameTable());
  // Destroying the project must also withdraw its table, otherwise the process-wide pointer would
  // refer to freed memory.
  p.reset();
  EXPECT_EQ(TagNameTable::Installed(), nullptr);
}

// The type id is a little-endian 16-bit number in bytes 12 and 13: 0xEC + 0x03 * 256 = 236 + 768 =
// 1004. A null record gives 0xFFFF as its type and false for the flag.
TEST_F(FacadeRegistriesTest, ScreenObjectRecords) {
  std::array<uint8_t, 16> record{};
  record[12] = 0xEC;
  record[13] = 0x03;  // 1004
  EXPECT_EQ(p->GetObjectTypeId(record.data()), 1004);
  EXPECT_EQ(p->GetObjectTypeId(nullptr), 0xFFFF);
  EXPECT_FALSE(p->HasObjectFlag4(record.data()));
  record[15] = 0x10;
  EXPECT_TRUE(p->HasObjectFlag4(record.data()));
  // 0xEF sets every bit except 0x10, so the flag has to come from that single bit and not from the
  // byte being nonzero.
  record[15] = 0xEF;
  EXPECT_FALSE(p->HasObjectFlag4(record.data()));
  EXPECT_FALSE(p->HasObjectFlag4(nullptr));
}

TEST_F(FacadeRegistriesTest, TableColoursStartWithTheirDefaultsAndCanBeChanged) {
  const uint32_t colours[9] = {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000,
                               0xFFFFFFFF, 0xFFC0C0C0, 0xFF808080, 0xFF00FF00};
  const int32_t values[6] = {2, 1, 1, 1, 3, 3};
  // The reference is taken once through a const project and kept. The write at the end goes
  // through the mutable access and must show up here, which proves that both reach the same
  // object.
  const Rnd::FrameSettings& table = static_cast<const Project&>(*p).GetTableColors();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(table.colour[i], colours[i]) << "colour " << i + 1;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(table.value[i], values[i]) << "value " << i + 1;
  p->GetTableColors().colour[0] = 0xFF123456u;
  EXPECT_EQ(table.colour[0], 0xFF123456u);
}

// An id is a position in the list. Setting id 2 in an empty list makes the count 3 and leaves 0
// and 1 as nameless gaps; adding a name then uses the old count, 3, as the new id.
TEST_F(FacadeRegistriesTest, ImageFileNamesById) {
  EXPECT_EQ(p->GetImageCount(), 0u);
  EXPECT_EQ(p->GetImageFileName(0), "");
  p->SetImageFileName(2, "pump.png");
  EXPECT_EQ(p->GetImageCount(), 3u);
  EXPECT_EQ(p->GetImageFileName(2), "pump.png");
  EXPECT_EQ(p->GetImageFileName(1), "");  // a gap has no name
  EXPECT_EQ(p->GetImageFileName(3), "");  // unknown id
  // The largest id is worth its own check, because adding one to it wraps to zero and could slip
  // past a careless bounds test.
  EXPECT_EQ(p->GetImageFileName(0xFFFFFFFFu), "");
  EXPECT_EQ(p->AddImageFileName("anim/anim_1.png"), 3u);
  EXPECT_EQ(p->GetImageFileName(3), "anim/anim_1.png");
  p->SetImageFileName(2, "valve.bmp");  // a later name replaces the earlier
  EXPECT_EQ(p->GetImageFileName(2), "valve.bmp");
}

TEST_F(FacadeRegistriesTest, TextTablesAndViews) {
  p->GetTextMap().Insert(7, "seven");
  p->GetTextMap().Insert(8, "");
  EXPECT_EQ(p->GetProjectTextTable().get(), p->GetProjectTextTablePointer());
  EXPECT_EQ(p->GetProjectTextOf(7), "seven");
  auto view = p->GetProjectTextView(7);
  EXPECT_EQ(std::string(view.first, view.second), "seven");
  // A stored empty text and an unknown id give the same view, a null pointer with length 0, so a
  // caller must check the length before it reads.
  EXPECT_EQ(p->GetProjectTextView(8), (std::pair<const char*, std::size_t>(nullptr, 0)));
  EXPECT_EQ(p->GetProjectTextView(99), (std::pair<const char*, std::size_t>(nullptr, 0)));
  // The same id in both tables returns different texts, so the tables do not share entries.
  p->GetTextTable2().Insert(1, "two");
  p->GetTextTable3().Insert(1, "three");
  EXPECT_EQ(p->GetText2(1), "two");
  EXPECT_EQ(p->GetText3(1), "three");
  EXPECT_EQ(p->GetText2(2), "");
  EXPECT_TRUE(p->GetIdByteMap()->empty());
  EXPECT_NE(p->GetConversionTable(), nullptr);
}

// The key is the object's address, not its content: both values hold 0, yet the lookup succeeds
// for the registered one alone. A failed lookup leaves the conversion output as it was.
TEST_F(FacadeRegistriesTest, TagDisplayFormatsAreFoundByValue) {
  NumericValue<int> value(0), other(0);
  p->GetTagDisplayFormats().Insert(&value, 3, 1);
  uint16_t conversion = 0xAAAA;
  uint8_t format = 0xAA;
  EXPECT_TRUE(p->FindTagDisplayFormat(&value, conversion, format));
  EXPECT_EQ(conversion, 3);
  EXPECT_EQ(format, 1);
  EXPECT_FALSE(p->FindTagDisplayFormat(&other, conversion, format));
  EXPECT_EQ(conversion, 3);
}

TEST_F(FacadeRegistriesTest, NineDistinctStateValuesStartAtZero) {
  // A set drops duplicates, so a size of nine proves that no two getters return the same object. A
  // null pointer would still count as one entry, hence the check before each use.
  std::set<Value*> seen = {p->GetLanguageValue(),       p->GetWindowFrameValue(), p->GetAlarmPriorityValue(),
                           p->GetAlarmListStateValue(), p->GetUserLoggerValue(),  p->GetAlarmListValue1(),
                           p->GetAlarmListValue2(),     p->GetAlarmListValue3(),  p->GetBusyValue()};
  EXPECT_EQ(seen.size(), 9u);
  for (Value* v : seen) {
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->AsBool());
  }
}

TEST_F(FacadeRegistriesTest, AlarmSettings) {
  EXPECT_EQ(p->GetAlarmHistorySize(), 1000u);  // a project without a size
  p->SetHeaderWord124(250);
  EXPECT_EQ(p->GetAlarmHistorySize(), 250u);
  EXPECT_FALSE(p->GetAcknowledgeWhileActive());
  p->SetOptionBit0(1);
  EXPECT_TRUE(p->GetAcknowledgeWhileActive());
  EXPECT_FALSE(p->GetAlarmHistoryReset());
  p->SetAlarmHistoryReset(true);
  EXPECT_TRUE(p->GetAlarmHistoryReset());
  EXPECT_EQ(p->GetAlarmPendingValue(), nullptr);
  NumericValue<bool> pending(false);
  p->SetAlarmPendingValue(&pending);
  EXPECT_EQ(p->GetAlarmPendingValue(), &pending);
}

TEST_F(FacadeRegistriesTest, ImageDataSourceByIdReadsTheProjectImage) {
  boost::filesystem::create_directories(root + "/appl/bmp");
  // A PNG header of 20 x 30 pixels, 8-bit RGBA.
  std::vector<uint8_t> png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0,  13, 'I',
                              'H',  'D',  'R',  0,    0,    0,    20,   0,    0, 0, 30, 8,  6};
  // The 26 bytes above end after the colour type. The zeros fill the rest of the header chunk and
  // its checksum, which end at byte 33.
  png.resize(40, 0);
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the reader opens it.
  std::ofstream(root + "/appl/bmp/logo.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  p->SetProjectDirectory(root + "/");
  p->SetImageFileName(1, "logo.png");
  p->SetImageFileName(2, "missing.png");
  KPN::Utility::FileDataSource logo(1, *p);
  KPN::Utility::ImageSizeReader reader(&logo);
  EXPECT_EQ(reader.GetWidth(), 20);
  EXPECT_EQ(reader.GetHeight(), 30);
  // The expected depth is 24, not 32, although the header declares four channels of 8 bits.
  EXPECT_EQ(reader.GetColorDepth(), 24);
  // Id 2 has a name but no file, and id 3 has no name at all. Both end in width 0 instead of an
  // exception.
  for (uint32_t id : {2u, 3u}) {
    KPN::Utility::FileDataSource none(id, *p);
    EXPECT_EQ(KPN::Utility::ImageSizeReader(&none).GetWidth(), 0) << id;
  }
}

TEST_F(FacadeRegistriesTest, TagCountersAndFirstIds) {
  p->CountTagOfType(3);
  p->CountTagOfType(3);
  p->CountTagOfType(255);  // out of range: counts nowhere
  EXPECT_EQ(p->GetTagCountOfType(3), 2u);
  EXPECT_EQ(p->GetTagCountOfType(255), 0u);
  EXPECT_EQ(p->GetTagTotal(), 2u);
  EXPECT_EQ(p->GetFirstTagIdOfType(3), 0u);  // never set
  p->SetFirstTagIdOfType(3, 0xFFFFFFFFu);    // "none" does not take the place
  EXPECT_EQ(p->GetFirstTagIdOfType(3), 0u);
  p->SetFirstTagIdOfType(3, 17);
  p->SetFirstTagIdOfType(3, 5);  // the first real id wins
  EXPECT_EQ(p->GetFirstTagIdOfType(3), 17u);
  // Type 255 is refused by the counters but still keeps a first id.
  p->SetFirstTagIdOfType(255, 9);
  EXPECT_EQ(p->GetFirstTagIdOfType(255), 9u);
}

TEST_F(FacadeRegistriesTest, RuntimeModesAndBaseNames) {
  // The facade reads the mode the application owns, so a later change shows.
  const struct {
    int mode;
    bool web, visualisation;
  } modes[] = {{0, false, false}, {1, true, false}, {2, true, false}, {3, true, true}};
  for (const auto& m : modes) {
    mode = m.mode;
    EXPECT_EQ(p->IsWebRuntimeMode(), m.web) << m.mode;
    EXPECT_EQ(p->IsRodAzizalisationProcess(), m.visualisation) << m.mode;
  }
  // The name is cut at its last dot, so "plant.v2.kvp" keeps "plant.v2". A name without a dot
  // stays whole.
  const std::pair<const char*, const char*> names[] = {
      {"plant.v2.kvp", "plant.v2"}, {"plant", "plant"}, {"plant.", "plant"}, {"", ""}};
  for (const auto& n : names) {
    p->SetProjectName(n.first);
    EXPECT_EQ(p->GetProjectBaseName(), n.second) << n.first;
  }
}

// Stands in for the event manager and keeps the arguments of each notification, so the test can
// see what the alarm settings send.
class RecordingEvents : public EventManager {
 public:
  explicit RecordingEvents(ProjectAbs& project) : EventManager(project) {}
  bool Notify(bool immediate, uint8_t kind, uint32_t parameter) override {
    // The conversion to int turns the parameter 0xFFFFFFFF into -1, which is the form the test
    // compares with.
    fired.push_back({int(immediate), int(kind), int(parameter)});
    return true;
  }
  std::vector<std::array<int, 3>> fired;
};

TEST_F(FacadeRegistriesTest, AlarmFactorySettingsComeFromTheFacade) {
  NumericValue<bool> full(false), pending(false);
  // System value 130 is the one the settings return as historyFullTag.
  p->AddSystemValue(130, &full);
  // Alarms are counted as tags of type 1: two counted tags become alarmCount 2, and the first id
  // of that type becomes alarmBaseId.
  p->CountTagOfType(1);
  p->CountTagOfType(1);
  p->SetFirstTagIdOfType(1, 40);
  p->SetHeaderWord124(300);
  p->SetOptionBit0(1);
  p->SetAlarmHistoryReset(true);
  p->SetAlarmPendingValue(&pending);
  auto events = boost::make_shared<RecordingEvents>(*p);
  p->SetEventManager(events);

  const Alarm::FactorySettings settings = Alarm::MakeFactorySettings(*p);
  EXPECT_EQ(settings.alarmCount, 2u);
  EXPECT_EQ(settings.alarmBaseId, 40u);
  EXPECT_EQ(settings.historySize, 300u);
  EXPECT_TRUE(settings.resetHistory);
  EXPECT_EQ(settings.displayFormats, &p->GetTagDisplayFormats());
  EXPECT_EQ(settings.conversionTable, p->GetConversionTable());
  EXPECT_TRUE(settings.acknowledgeWhileActive);
  EXPECT_EQ(settings.pendingTag, &pending);
  EXPECT_EQ(settings.historyFullTag, &full);
  // Calling the stored function has to reach the event manager set on the project: 21 arrives as
  // the kind, not immediate, with the parameter that reads as -1.
  settings.events(21);
  ASSERT_EQ(events->fired.size(), 1u);
  EXPECT_EQ(events->fired[0], (std::array<int, 3>{0, 21, -1}));
}

}  // namespace
