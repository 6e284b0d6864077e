#include "sysmsg/SettingsTable.h"
#include "sysmsg/SystemMessage.h"
#include "userlog/EnvironmentAbs.h"
#include "userlog/FilenamePrefixCreator.h"
#include "userlog/LogWriter.h"
#include "userlog/UserLogger.h"
#include "SysmsgTestSupport.h"
#include "tests/fixtures/KillAtRandom.h"

#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "utility/Charset.h"
#include "utility/FileFunctions.h"
#include "utility/PathFunctions.h"

#include <algorithm>
#include <regex>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace {

using KPN::Utility::ClockTime;
using KPN::Utility::MakeClockTime;

class FakeEnvironment : public UL::EnvironmentAbs {
 public:
  explicit FakeEnvironment(const std::string& root) : root(root) {}

  bool IsUserLogConfigured() const override { return configured; }
  bool IsUserLogNewFilePerDay() const override { return newFilePerDay; }
  bool IsUserLogSystemMessages() const override { return systemMessages; }
  uint16_t GetUserLogMaxRecords() const override { return maxRecords; }
  uint16_t GetUserLogMaxFiles() const override { return maxFiles; }
  uint16_t GetUserLogFreeSpaceMB() const override { return freeSpaceMB; }
  uint64_t GetFreeDiskSpace(const std::string&) const override { return freeBytes; }
  std::string GetUserLogDirectoryText() const override { return directoryText; }
  std::string GetProjectDirectory() const override { return root + "/project/"; }
  std::string GetProjectName() const override { return "line4"; }
  std::string GetBaseDirectory() const override { return root + "/"; }
  bool AreRootedPathsRelative() const override { return false; }
  bool IsForbiddenBootDevicePath(const std::string& path) const override {
    return path.find("boot") != std::string::npos;
  }
  std::string GetTagName(const Value& value) const override {
    auto found = names.find(&value);
    return found == names.end() ? std::string() : found->second;
  }
  bool GetDisplayFormat(const Value& value, uint16_t& conversion, uint8_t& numberFormat) const override {
    auto found = formats.find(&value);
    if (found == formats.end()) return false;
    conversion = 0xFFFF;
    numberFormat = found->second;
    return true;
  }
  const ConversionTable* GetConversionTable() const override { return nullptr; }
  std::size_t GetTagCount() const override { return tags.size(); }
  Value* GetTagValue(std::size_t index) const override { return tags[index]; }
  bool GetUserLoggerActive() const override { return active; }
  void SetUserLoggerActive(bool on) override { active = on; }
  void SetUserLogStatus(bool on) override { status = on; }
  void SwitchUserLogOff() override { ++switchedOff; }
  const SystemMessage::SettingsTable* GetMessageSettingsTable() const override { return nullptr; }
  ClockTime LocalNow() const override {
    std::lock_guard<std::mutex> guard(lock);
    return now;
  }
  void SetNow(const ClockTime& time) {
    std::lock_guard<std::mutex> guard(lock);
    now = time;
  }

  std::string root;
  bool configured = true, newFilePerDay = true, systemMessages = true, active = true, status = false;
  uint16_t maxRecords = 100, maxFiles = 10, freeSpaceMB = 0;
  uint64_t freeBytes = uint64_t(1) << 40;
  std::string directoryText = "log";
  std::map<const Value*, std::string> names;
  std::map<const Value*, uint8_t> formats;
  std::vector<Value*> tags;
  int switchedOff = 0;
  mutable std::mutex lock;
  ClockTime now = MakeClockTime(0, 30, 8, 5, 3, 2024);
};

class UserLogTest : public ::testing::Test {
 protected:
  void SetUp() override { SystemMessage::RegisterObserver(messages); }
  void TearDown() override {
    UL::UserLogger::Destroy();
    SystemMessage::DestroyService();
  }

  UL::UserLogger& Start() {
    EXPECT_TRUE(UL::UserLogger::Create(env, UL::FilenamePrefixCreatorDefault("line4")));
    UL::UserLogger& logger = *UL::UserLogger::Instance();
    EXPECT_TRUE(logger.Init());
    return logger;
  }

  void Flush(UL::UserLogger& logger) {
    UL::LogWriter* writer = logger.GetWriter();
    const auto start = std::chrono::steady_clock::now();
    while (writer && (writer->IsFlushPending() || writer->PendingCount() != 0) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      logger.FlushIfDue(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::string LogDir() const { return dir.Path() + "/log"; }

  std::vector<std::string> LogFileNames() const {
    std::vector<std::string> names;
    KPN::Utility::ListDirectory(LogDir(), names);
    std::sort(names.begin(), names.end());
    return names;
  }

  // The lines of a log file, decoded from UTF-16LE after its mark.
  std::vector<std::string> Lines(const std::string& name) const {
    const std::string bytes = dir.Read("log/" + name);
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2)) << name;
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      units += char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    std::string text;
    KPN::Utility::Charset::Utf16LEToUtf8(units, text);
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
      lines.push_back(text.substr(from, at - from));
    EXPECT_EQ(from, text.size()) << "every line ends with CR LF";
    return lines;
  }

  std::vector<std::string> Records(const std::string& name) const {
    std::vector<std::string> lines = Lines(name);
    if (lines.size() >= 4) lines.erase(lines.begin(), lines.begin() + 4);
    return lines;
  }

  SysmsgTest::TempDir dir;
  FakeEnvironment env{dir.Path()};
  boost::shared_ptr<SysmsgTest::RecordingObserver> messages = boost::make_shared<SysmsgTest::RecordingObserver>();
};

}  // namespace

TEST_F(UserLogTest, WithoutTheProjectSettingNothingIsLogged) {
  env.configured = false;
  UL::UserLogger& logger = Start();
  EXPECT_EQ(logger.GetWriter(), nullptr);
  EXPECT_FALSE(logger.IsEnabled());
  logger.LogUserLogin("anna");
  logger.LogText("x");
  logger.Stop(true);
  EXPECT_FALSE(KPN::Utility::PathExists(LogDir()));
}

TEST_F(UserLogTest, RecordsGoToADailyFileWithItsHeader) {
  UL::UserLogger& logger = Start();
  EXPECT_TRUE(env.status);
  logger.LogUserLogin("anna");
  logger.LogUserLogin("anna");
  logger.LogUserLogout();
  logger.LogUserLogout();
  logger.Stop(true);

  ASSERT_EQ(LogFileNames(), std::vector<std::string>{"LINE4_2024-03-05_000.csv"});
  const std::vector<std::string> lines = Lines("LINE4_2024-03-05_000.csv");
  const std::vector<std::string> expected = {
      "Log File :\t" + LogDir() + "/LINE4_2024-03-05_000.csv",
      "Project :\t" + dir.Path() + "/project/line4",
      "Program Version :\t10.6.13 (47549) ",
      "Timestamp \tUser\tEvent\tTag/Function Name\told Value\tnew Value\tUnit/Text",
      "2024-03-05 08:30:00\t\t<Info>\t<Start Logging at Startup>",
      "2024-03-05 08:30:00\t\t<Function>\t<User Login>\t\tanna",
      "2024-03-05 08:30:00\tanna\t<Function>\t<User Logout>",
      "2024-03-05 08:30:00\t\t<Info>\t<Runtime Closed>",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(UserLogTest, FieldsNeverBreakTheColumns) {
  UL::UserLogger& logger = Start();
  logger.LogUserLogin("an\tna");
  logger.LogExecuteExternal("prog\r\n", "a\tb");
  logger.LogText("free\ttext\n");
  logger.LogSystemMessage(20, "line1\nline2");
  Flush(logger);
  const std::vector<std::string> expected = {
      "2024-03-05 08:30:00\t\t<Info>\t<Start Logging at Startup>",
      "2024-03-05 08:30:00\t\t<Function>\t<User Login>\t\tan na",
      "2024-03-05 08:30:00\tan na\t<Function>\t<Execute external>\t\tprog   a b",
      "2024-03-05 08:30:00\tan na\t<Info>\t<free text >\t\t\t",
      "2024-03-05 08:30:00\tan na\t<Message Log>\tline1 line2",
  };
  EXPECT_EQ(Records("LINE4_2024-03-05_000.csv"), expected);
}

TEST_F(UserLogTest, EventsAndTheirForms) {
  UL::UserLogger& logger = Start();
  logger.LogChangeSystemTime(MakeClockTime(0, 0, 8, 5, 3, 2024), MakeClockTime(0, 0, 8, 5, 3, 2024));
  logger.LogChangeSystemTime(MakeClockTime(0, 0, 8, 5, 3, 2024), MakeClockTime(30, 15, 9, 5, 3, 2024));
  logger.LogRenameRecipe("old", "new");
  logger.LogChangeGroup("bo", 3);
  logger.LogCommunicationOnOff(2, false);
  EXPECT_FALSE(logger.LogEvent(38));
  EXPECT_FALSE(logger.LogEvent(41));
  Flush(logger);
  const std::vector<std::string> records = Records("LINE4_2024-03-05_000.csv");
  const std::vector<std::string> expected = {
      "2024-03-05 08:30:00\t\t<Info>\t<Start Logging at Startup>",
      "2024-03-05 08:30:00\t\t<Function>\t<Change System Time>\t2024-03-05 08:00:00\t2024-03-05 09:15:30",
      "2024-03-05 08:30:00\t\t<Function>\t<Rename Recipe>\told\tnew",
      "2024-03-05 08:30:00\t\t<Function>\t<Change Group>\t\tbo (Group 3)",
      "2024-03-05 08:30:00\t\t<Function>\t<Communication On/Off on Connection>\t\t 2 (Off)",
  };
  EXPECT_EQ(records, expected);
}

TEST_F(UserLogTest, AFullFileContinuesInTheNextNumberWithItsOwnHeader) {
  env.maxRecords = 2;
  UL::UserLogger& logger = Start();
  logger.LogText("a");
  logger.LogText("b");
  logger.LogText("c");
  Flush(logger);
  ASSERT_EQ(LogFileNames(), (std::vector<std::string>{"LINE4_2024-03-05_000.csv", "LINE4_2024-03-05_001.csv"}));
  EXPECT_EQ(Records("LINE4_2024-03-05_000.csv").size(), 2u);
  const std::vector<std::string> lines = Lines("LINE4_2024-03-05_001.csv");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Log File :\t" + LogDir() + "/LINE4_2024-03-05_001.csv");
  EXPECT_EQ(lines[5], "2024-03-05 08:30:00\t\t<Info>\t<c>\t\t\t");
}

TEST_F(UserLogTest, ANewDayStartsANewFileWhenSoConfigured) {
  UL::UserLogger& logger = Start();
  logger.LogText("monday");
  Flush(logger);
  env.SetNow(MakeClockTime(5, 0, 0, 6, 3, 2024));
  logger.LogText("tuesday");
  Flush(logger);
  ASSERT_EQ(LogFileNames(), (std::vector<std::string>{"LINE4_2024-03-05_000.csv", "LINE4_2024-03-06_000.csv"}));
  const std::vector<std::string> records = Records("LINE4_2024-03-06_000.csv");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], "2024-03-06 00:00:05\t\t<Info>\t<tuesday>\t\t\t");
}

TEST_F(UserLogTest, WithoutNewFilesPerDayANewDayGoesOnInTheCurrentFile) {
  env.newFilePerDay = false;
  UL::UserLogger& logger = Start();
  logger.LogText("monday");
  Flush(logger);
  env.SetNow(MakeClockTime(5, 0, 0, 6, 3, 2024));
  logger.LogText("tuesday");
  Flush(logger);
  ASSERT_EQ(LogFileNames(), std::vector<std::string>{"LINE4_2024-03-05_000.csv"});
  EXPECT_EQ(Records("LINE4_2024-03-05_000.csv").size(), 3u);
}

TEST_F(UserLogTest, TheOldestFileGoesWhenTheMaximumIsReached) {
  env.maxRecords = 1;
  env.maxFiles = 3;
  UL::UserLogger& logger = Start();
  for (const char* text : {"b", "c", "d"}) logger.LogText(text);
  Flush(logger);
  EXPECT_EQ(LogFileNames(), (std::vector<std::string>{"LINE4_2024-03-05_001.csv", "LINE4_2024-03-05_002.csv",
                                                      "LINE4_2024-03-05_003.csv"}));
  EXPECT_EQ(Records("LINE4_2024-03-05_003.csv")[0], "2024-03-05 08:30:00\t\t<Info>\t<d>\t\t\t");
}

TEST_F(UserLogTest, ARestartAppendsToTodaysFileAndIgnoresMalformedNames) {
  {
    UL::UserLogger& logger = Start();
    logger.LogText("first run");
    logger.Stop(true);
    UL::UserLogger::Destroy();
  }
  dir.Write("log/LINE4_2024-13-01_000.csv", "x");
  UL::UserLogger& logger = Start();
  logger.LogText("second run");
  logger.Stop(true);
  const std::vector<std::string> records = Records("LINE4_2024-03-05_000.csv");
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[4], "2024-03-05 08:30:00\t\t<Info>\t<second run>\t\t\t");
  EXPECT_EQ(Lines("LINE4_2024-03-05_000.csv").size(), 10u);
  EXPECT_EQ(dir.Read("log/LINE4_2024-13-01_000.csv"), "x");
}

TEST_F(UserLogTest, IgnoreListsTakeTagsAndEventsOutOfTheLog) {
  NumericValue<int> speed(0), level(0);
  speed.SetUserLogged(true);
  level.SetUserLogged(true);
  env.names[&speed] = "Speed";
  env.names[&level] = "Level";
  env.tags = {&speed, &level};
  KPN::Utility::CreatePath(dir.Path() + "/project/data");
  dir.Write("project/data/ignoretag.txt", "SPEED\r\nother\r\n");
  dir.Write("project/data/ignorefunc.txt", "<USER LOGIN>\r\n");

  UL::UserLogger& logger = Start();
  EXPECT_FALSE(speed.HasFlag(Value::FlagUserLogged));
  EXPECT_TRUE(level.HasFlag(Value::FlagUserLogged));
  EXPECT_EQ(logger.GetIgnoredTagCount(), 1);
  EXPECT_EQ(logger.GetIgnoredFunctionCount(), 1);
  logger.LogUserLogin("anna");
  EXPECT_EQ(logger.GetUser(), "anna");
  Flush(logger);
  const std::vector<std::string> records = Records("LINE4_2024-03-05_000.csv");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0],
            "2024-03-05 08:30:00\t\t<Info>\t<Start Logging at Startup> (1 tag(s) ignored by ignoretag.txt, "
            "1 function(s) ignored by ignorefunc.txt)");
}

TEST_F(UserLogTest, TooManyIgnoreEntriesAreReported) {
  std::string lines;
  for (int i = 0; i < 1005; ++i) lines += "<x" + std::to_string(i) + ">\r\n";
  KPN::Utility::CreatePath(dir.Path() + "/project/data");
  dir.Write("project/data/ignorefunc.txt", lines);
  Start();
  ASSERT_FALSE(messages->Seen().empty());
  EXPECT_EQ(messages->Seen()[0].text, "Too many ignore entries");
}

TEST_F(UserLogTest, TagChangesWithPasswordsMasked) {
  UL::UserLogger& logger = Start();
  NumericValue<int> pin(1234), speed(5);
  StringValue secret(std::string("ab"), DataModel::StrEncoding::Utf8, 0, 20);
  for (Value* v : std::vector<Value*>{&pin, &speed, &secret}) v->SetUserLogged(true);
  env.names = {{&pin, "Pin"}, {&speed, "Speed"}, {&secret, "Secret"}};
  env.formats = {{&pin, 7}, {&speed, 0}, {&secret, 7}};
  EXPECT_TRUE(logger.ShouldLogTag(&speed));
  speed.Set(6);
  pin.Set(98765);
  logger.LogStringTagChange(secret, "ab", "xyz");
  logger.LogStringTagChange(secret, "same", "same");
  logger.SetSuppression(1);
  speed.Set(7);
  logger.SetSuppression(0);
  logger.LogTagValue(pin);
  Flush(logger);
  const std::vector<std::string> expected = {
      "2024-03-05 08:30:00\t\t<Info>\t<Start Logging at Startup>",
      "2024-03-05 08:30:00\t\t<Tag Change>\tSpeed\t5\t6\t",
      "2024-03-05 08:30:00\t\t<Tag Change>\tPin\t****\t*****\t",
      "2024-03-05 08:30:00\t\t<Tag Change>\tSecret\t**\t***",
      "2024-03-05 08:30:00\t\t<Tag Log>\tPin\t\t*****\t",
  };
  EXPECT_EQ(Records("LINE4_2024-03-05_000.csv"), expected);
}

TEST_F(UserLogTest, RecordsFromManyThreadsAreAllWritten) {
  env.maxRecords = 1000;
  UL::UserLogger& logger = Start();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&logger, t] {
      for (int i = 0; i < 100; ++i) logger.LogText("t" + std::to_string(t) + "-" + std::to_string(i));
    });
  for (auto& t : threads) t.join();
  logger.Stop(true);
  EXPECT_EQ(Records("LINE4_2024-03-05_000.csv").size(), 402u);
}

TEST_F(UserLogTest, LongUserNamesEndInAnEllipsis) {
  char field[31];
  UL::CopyTruncated(field, sizeof field, std::string(40, 'u'));
  EXPECT_EQ(std::string(field), std::string(27, 'u') + "\xE2\x80\xA6");
  UL::CopyTruncated(field, sizeof field, "short");
  EXPECT_EQ(std::string(field), "short");
  UL::CopyTruncated(field, sizeof field, std::string(14, 'x') + std::string(10, '\0') + "tail");
  EXPECT_EQ(std::string(field), std::string(14, 'x'));
  std::string umlauts;
  for (int i = 0; i < 20; ++i) umlauts += "\xC3\xA4";
  UL::CopyTruncated(field, sizeof field, umlauts);
  EXPECT_LE(std::string(field).size(), 30u);
  EXPECT_EQ(std::string(field).substr(std::string(field).size() - 3), "\xE2\x80\xA6");
}

TEST_F(UserLogTest, NotEnoughFreeSpaceSwitchesTheLogOff) {
  env.freeSpaceMB = 10;
  env.freeBytes = 10 * 1048576u - 1;
  UL::UserLogger& logger = Start();
  logger.LogText("x");
  Flush(logger);
  EXPECT_EQ(env.switchedOff, 1);
  EXPECT_FALSE(logger.IsEnabled());
  ASSERT_FALSE(messages->Seen().empty());
  EXPECT_EQ(messages->Seen().back().id, 21);
  EXPECT_TRUE(LogFileNames().empty());
}

TEST_F(UserLogTest, AnInvalidDirectoryIsReportedAgainWhenSwitchedOn) {
  env.directoryText = "boot/log";
  UL::UserLogger& logger = Start();
  ASSERT_EQ(messages->Seen().size(), 1u);
  EXPECT_EQ(messages->Seen()[0].text, "Protected or invalid path defined (Logger: " + dir.Path() + "/boot/log/) !");
  logger.StopLogging(true);
  EXPECT_FALSE(logger.StartLogging(false));
  EXPECT_EQ(messages->Seen().size(), 2u);
}

TEST_F(UserLogTest, AFileThatCannotBeOpenedIsReportedAndSwitchesTheLogOff) {
  KPN::Utility::CreatePath(LogDir() + "/LINE4_2024-03-05_000.csv");
  UL::UserLogger& logger = Start();
  logger.LogText("x");
  Flush(logger);
  EXPECT_EQ(env.switchedOff, 1);
  ASSERT_FALSE(messages->Seen().empty());
  EXPECT_EQ(messages->Seen().back().id, 11);
}

TEST_F(UserLogTest, CollectModeKeepsRecordsForTheCaller) {
  UL::UserLogger& logger = Start();
  logger.SetCollectMode(1);
  logger.LogUserLogin("anna");
  logger.SetCollectMode(0);
  ASSERT_EQ(logger.GetCollectedCount(), 1u);
  EXPECT_EQ(logger.GetCollected(0).kind, UL::KindFunction);
  EXPECT_EQ(logger.GetCollected(0).text, "<User Login>\t\tanna");
  logger.ClearCollected();
  EXPECT_EQ(logger.GetCollectedCount(), 0u);
}

TEST_F(UserLogTest, SwitchingOffAndOnIsRecordedAndRemembered) {
  UL::UserLogger& logger = Start();
  logger.StopLogging(false);
  EXPECT_FALSE(env.active);
  EXPECT_FALSE(logger.IsEnabled());
  logger.LogText("while off");
  EXPECT_TRUE(logger.StartLogging(false));
  EXPECT_TRUE(env.active);
  logger.Stop(false);
  logger.Stop(false);
  const std::vector<std::string> records = Records("LINE4_2024-03-05_000.csv");
  const std::vector<std::string> expected = {
      "2024-03-05 08:30:00\t\t<Info>\t<Start Logging at Startup>",
      "2024-03-05 08:30:00\t\t<Info>\t<Stop Logging>",
      "2024-03-05 08:30:00\t\t<Info>\t<Start Logging>",
      "2024-03-05 08:30:00\t\t<Function>\t<Shut Down>",
  };
  EXPECT_EQ(records, expected);
}

TEST(FilenamePrefixTest, WebPrefixesAreUnique) {
  SysmsgTest::TempDir dir;
  UL::FilenamePrefixCreatorWebUnique creator("line4");
  const std::string prefix = creator(dir.Path());
  ASSERT_GE(prefix.size(), std::string("line4_web").size() + 8);
  EXPECT_EQ(prefix.substr(0, 9), "line4_web");
  EXPECT_EQ(creator(dir.Path() + "/missing"), "");
  EXPECT_EQ(UL::FilenamePrefixCreatorDefault("line4")(dir.Path()), "line4");
}

namespace {

class FailingSeekWriter : public UL::LogWriter {
 public:
  using UL::LogWriter::LogWriter;
  // The thread must end before this part of the object goes.
  ~FailingSeekWriter() override { Stop(); }

 protected:
  bool SeekToEnd() override { return false; }
};

}  // namespace

TEST_F(UserLogTest, RecordsThatCannotBePlacedInTheFileAreReported) {
  FailingSeekWriter writer(env);
  writer.Start();
  writer.Configure("log", UL::FilenamePrefixCreatorDefault("line4"));
  writer.SetActive(true);
  writer.Add("anna", UL::KindInfo, "lost");
  writer.RequestFlush();
  const auto start = std::chrono::steady_clock::now();
  while (writer.IsFlushPending() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(messages->Seen().size(), 1u);
  EXPECT_EQ(messages->Seen()[0].text, "Can't create or write to file '" + LogDir() + "/LINE4_2024-03-05_000.csv' !");
  EXPECT_EQ(writer.PendingCount(), 0u);
}

namespace {

// Text as the log stores it: UTF-16LE, without a mark.
std::string Utf16(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// Adds records through a writer of its own and waits until they are written.
void WriteThrough(FakeEnvironment& env, const std::vector<std::string>& texts) {
  UL::LogWriter writer(env);
  writer.Start();
  writer.Configure("log", UL::FilenamePrefixCreatorDefault("line4"));
  writer.SetActive(true);
  for (const std::string& text : texts) writer.Add("anna", UL::KindInfo, text);
  writer.RequestFlush();
  const auto start = std::chrono::steady_clock::now();
  while ((writer.IsFlushPending() || writer.PendingCount() != 0) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    if (!writer.IsFlushPending()) writer.RequestFlush();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace

TEST_F(UserLogTest, AReopenedFileIsCutBackToItsLastCompleteLine) {
  const std::string name = "LINE4_2024-03-05_000.csv";
  const std::string header = "Log File :\tx\r\nProject :\ty\r\nProgram Version :\tz\r\nTimestamp \tUser\r\n";
  const std::string kept = "2024-03-05 08:00:00\tanna\t<Info>\tkept\r\n";
  const std::string added = "2024-03-05 08:30:00\tanna\t<Info>\tadded";
  struct Case {
    const char* what;
    std::string content;  // behind the mark
    std::vector<std::string> records;
  } cases[] = {
      {"a half record", Utf16(header + kept + "2024-03-05 08:0"), {"2024-03-05 08:00:00\tanna\t<Info>\tkept", added}},
      {"half a character", Utf16(header + kept) + "2", {"2024-03-05 08:00:00\tanna\t<Info>\tkept", added}},
      {"a line ending in CR only", Utf16(header + kept + "2024\r"), {"2024-03-05 08:00:00\tanna\t<Info>\tkept", added}},
      {"the header alone", Utf16(header), {added}},
      {"a torn header", Utf16("Log File :\tx\r\nProj"), {added}},
      {"nothing", "", {added}},
  };
  for (const Case& c : cases) {
    KPN::Utility::CreatePath(LogDir());
    dir.Write("log/" + name, (c.content.empty() ? std::string() : std::string("\xFF\xFE", 2)) + c.content);
    WriteThrough(env, {"added"});
    const std::vector<std::string> lines = Lines(name);
    ASSERT_GE(lines.size(), 4u) << c.what;
    EXPECT_EQ(lines[0].substr(0, 10), "Log File :") << c.what;
    EXPECT_EQ(Records(name), c.records) << c.what;
  }
}

TEST_F(UserLogTest, AKillDuringAFlushLeavesOnlyWholeRecords) {
  env.maxRecords = 3000;
  env.maxFiles = 3;
  const std::string text(190, 'x');
  ASSERT_TRUE(TestSupport::KillAtRandom(
      50, [&](int) { WriteThrough(env, std::vector<std::string>(400, text)); },
      [&](int round) {
        // The next run appends behind whatever the kill left.
        WriteThrough(env, {"after kill " + std::to_string(round)});
        const std::regex record("2024-03-05 08:30:00\tanna\t<Info>\t(x{190}|after kill \\d+)");
        for (const std::string& name : LogFileNames()) {
          const std::vector<std::string> lines = Lines(name);
          ASSERT_GE(lines.size(), 4u) << round << " " << name;
          EXPECT_EQ(lines[0], "Log File :\t" + LogDir() + "/" + name) << round;
          for (std::size_t i = 4; i < lines.size(); ++i)
            ASSERT_TRUE(std::regex_match(lines[i], record)) << round << " " << name << ":" << i + 1 << ": " << lines[i];
        }
      }));
}
