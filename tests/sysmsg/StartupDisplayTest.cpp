/*
 * Checks what a user sees while the program starts: message boxes, lines of the boot error log,
 * splash screen calls and alarm entries. The fixture replaces the message box and the startup
 * hooks with functions that write to one event list, so a test can compare the order across all of
 * them. Two further groups of tests stand apart from this, reading message settings from a file
 * and mapping device names to family numbers.
 */
#include "sysmsg/DeviceType.h"
#include "sysmsg/ObserverOS.h"
#include "sysmsg/SettingsTable.h"
#include "sysmsg/SystemMessage.h"
#include "SysmsgTestSupport.h"

#include "utility/FileStream.h"
#include "utility/ShowMessageBox.h"
#include "utility/ShutDownError.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

class RecordingLog : public SystemMessage::BootErrorLogAbs {
 public:
  explicit RecordingLog(std::vector<std::string>& events) : m_events(events) {}
  void ShowOnce() override { m_events.push_back("show"); }
  void AddLine(const std::string& text) override { m_events.push_back("line " + text); }

 private:
  // Refers to the fixture's list, so the log's calls are interleaved with those of the hooks and
  // boxes.
  std::vector<std::string>& m_events;
};

class StartupDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The functions set here capture the fixture and are kept outside it, so TearDown has to
    // replace them before the fixture is gone.
    KPN::Utility::SetMessageBoxFunction(
        [this](const char* caption, const char* text, KPN::Utility::System::MT::Type flags) {
          events.push_back(std::string("box ") + caption + ": " + text + " " + std::to_string(uint32_t(flags)));
        });
    SystemMessage::StartupHooks hooks;
    hooks.closeSplashScreen = [this] { events.push_back("close splash"); };
    hooks.refreshSplashScreen = [this] { events.push_back("refresh splash"); };
    hooks.removeShellOverlay = [this] { events.push_back("remove overlay"); };
    hooks.addAlarmForMessage = [this](uint16_t id) { alarms.push_back(id); };
    SystemMessage::ObserverOS::SetHooks(hooks);
    SystemMessage::RegisterObserver(observer);
  }
  void TearDown() override {
    // The order matters: the observer hands its shown ids to the alarm hook when its last
    // reference goes. Dropping this reference and then the service's lets that happen while the
    // hooks and the alarm list still exist.
    observer.reset();
    SystemMessage::DestroyService();
    SystemMessage::ObserverOS::SetHooks(SystemMessage::StartupHooks());
    KPN::Utility::SetMessageBoxFunction(KPN::Utility::MessageBoxFunction());
  }
  std::vector<std::string> events;
  std::vector<uint16_t> alarms;
  boost::shared_ptr<SystemMessage::ObserverOS> observer = boost::make_shared<SystemMessage::ObserverOS>();
};

}  // namespace

TEST_F(StartupDisplayTest, BeforeTheBootLogMessagesGoToAnErrorBox) {
  SystemMessage::CannotReadFile("a.kvp", SystemMessage::ActionContinue);
  // The number at the end of a box event is its flags in decimal. The splash screen is refreshed
  // after the box has returned, not closed.
  const std::vector<std::string> expected = {"box Error: Can't find or read from file 'a.kvp' ! 17", "refresh splash"};
  EXPECT_EQ(events, expected);
}

TEST_F(StartupDisplayTest, WithTheBootLogMessagesBecomeLinesOfIt) {
  observer->SetBootErrorLog(boost::make_shared<RecordingLog>(events));
  SystemMessage::Error("first", SystemMessage::ActionContinue);
  SystemMessage::Error("second", SystemMessage::ActionContinue);
  // ShowOnce is called for each message, so it is up to the log to show itself a single time. It
  // comes before the line is added.
  const std::vector<std::string> expected = {"close splash", "show", "line first",
                                             "close splash", "show", "line second"};
  EXPECT_EQ(events, expected);
}

TEST_F(StartupDisplayTest, AFatalMessageGetsAFatalErrorBoxBeforeTheShutdown) {
  observer->SetBootErrorLog(boost::make_shared<RecordingLog>(events));
  try {
    SystemMessage::Error("cannot go on", SystemMessage::ActionShutDown);
    FAIL();
  } catch (const ShutDownError&) {
    events.push_back("shut down");
  }
  // Even with a log set, a fatal message goes to a box and adds no line. The overlay is removed
  // after the box, and the error is thrown when the observer has finished.
  const std::vector<std::string> expected = {"close splash", "box Fatal Error: cannot go on 33", "remove overlay",
                                             "shut down"};
  EXPECT_EQ(events, expected);
}

TEST_F(StartupDisplayTest, ShownIdsBecomeAlarmEntriesWhenTheObserverGoes) {
  for (int i = 0; i < 3; ++i) SystemMessage::TouchDefect(SystemMessage::ActionContinue);
  SystemMessage::UpdateRequired("x");
  // Repeated ids are kept, in the order shown, and not merged.
  EXPECT_EQ(observer->GetShownIds(), (std::vector<SystemMessage::ID>{10, 10, 10, 67}));
  observer.reset();
  // The service still holds a reference here, so the observer lives on and no alarm is added.
  // ClearObservers drops the last one.
  EXPECT_TRUE(alarms.empty());
  SystemMessage::ClearObservers();
  EXPECT_EQ(alarms, (std::vector<uint16_t>{10, 10, 10, 67}));
}

TEST_F(StartupDisplayTest, TitleNamesTheVersion) {
  EXPECT_EQ(SystemMessage::BootErrorLogTitle(), "KDX v10.6.13 (47549)  - Bootup Error Log");
}

TEST(SettingsTableTest, RecordsAreReadAtTheirOffset) {
  SysmsgTest::TempDir dir;
  std::string bytes = "junk";
  // The lengths are given because the bytes contain zeros, at which a plain C string would end.
  bytes += std::string("\x07\x00\xAA\xBB", 4);
  bytes += std::string("\xFF\xFF\xFF\xFF\x01\x02\x00\x00", 8);
  bytes += std::string("\x05\x00\x00\x00\x00\x01\x00\x00", 8);
  bytes += std::string("\x05\x00\x00\x00\x01\x07\x00\x00", 8);
  dir.Write("project.kvp", bytes);
  KPN::Utility::FileStream stream;
  ASSERT_TRUE(stream.Open(dir.File("project.kvp"), KPN::Utility::FileStream::ModeRead));

  SystemMessage::SettingsTable empty;
  // Offset 4 skips "junk". Reading no records succeeds, and asking for an index beyond the table
  // gives no alarm instead of failing.
  EXPECT_TRUE(empty.Read(stream, 4, 0));
  EXPECT_EQ(empty.Size(), 0u);
  EXPECT_FALSE(empty.IsAlarm(0));

  SystemMessage::SettingsTable table;
  ASSERT_TRUE(table.Read(stream, 4, 3));
  EXPECT_EQ(table.GetValue(), 7);
  ASSERT_EQ(table.Size(), 3u);
  EXPECT_TRUE(table.IsAlarm(0));
  EXPECT_EQ(table.AlarmSeverity(0), 0);
  EXPECT_FALSE(table.IsAlarm(1));
  EXPECT_EQ(table.AlarmSeverity(1), 1);
  EXPECT_TRUE(table.IsAlarm(2));
  EXPECT_EQ(table.AlarmSeverity(2), 2);
  // Index 3 is one past the last record and gets the defaults: no alarm, severity 2.
  EXPECT_FALSE(table.IsAlarm(3));
  EXPECT_EQ(table.AlarmSeverity(3), 2);

  SystemMessage::SettingsTable shortTable;
  // The file holds three records, so a request for five fails. The table still has five entries,
  // and the unread ones keep their default of -1.
  EXPECT_FALSE(shortTable.Read(stream, 4, 5));
  EXPECT_EQ(shortTable.Size(), 5u);
  EXPECT_EQ(shortTable.Find(4)->unused, -1);
}

TEST(DeviceTypeTest, FamilyOfAPrefix) {
  // The whole name must match, with its case: "HKX" and "hk" fall to 4, the value for unknown
  // names, just like the empty string.
  const std::pair<const char*, int> cases[] = {{"HK", 0},  {"HL", 1}, {"HM", 2},      {"Desktop", 3},
                                               {"HKX", 4}, {"hk", 4}, {"desktop", 4}, {"", 4}};
  for (const auto& c : cases) EXPECT_EQ(DeviceType::FamilyFromName(c.first), c.second) << c.first;
  EXPECT_EQ(DeviceType::FamilyFromName(DeviceType::GetDeviceName()), 3);
}
