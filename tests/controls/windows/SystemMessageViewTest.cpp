// The system message view: queue and banner, history and list window, the
// fatal window and box, on a kit root without a display, with the kit
// timer's clock in the test's hand.
#include "controls/windows/SystemMessageBanner.h"
#include "controls/windows/SystemMessageViewModel.h"
#include "controls/windows/SystemMessageWindows.h"
#include "controls/windows/RuntimeWindowDrawing.h"
#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGUICommandHandler.h"
#include "platform/guikit/CGUITimer.h"
#include "sysmsg/SettingsTable.h"
#include "utility/FileStream.h"
#include "utility/ShowMessageBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using SystemMessage::LevelColour;
using SystemMessage::ViewModel;

// Message ids of the settings table: 0 writes tag 500 true, posts an alarm
// of class 2 and is kept in the history; 1 is kept, writes nothing; 2 has
// a setting that keeps nothing; 3 and up have none.
std::string SettingsBytes(uint16_t displaySeconds) {
  std::string bytes;
  bytes += char(displaySeconds & 0xFF);
  bytes += char(displaySeconds >> 8);
  bytes += std::string("\0\0", 2);
  bytes += std::string("\xF4\x01\x00\x00\x07\x02\x00\x00", 8);
  bytes += std::string("\xFF\xFF\xFF\xFF\x04\x01\x00\x00", 8);
  bytes += std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x00", 8);
  return bytes;
}

class RecordingEnvironment : public SystemMessage::ViewEnvironmentAbs {
 public:
  const SystemMessage::SettingsTable* GetSettings() const override { return settings; }
  void WriteTag(uint32_t tagId, bool value) override {
    std::lock_guard<std::mutex> guard(lock);
    tags.emplace_back(tagId, value);
  }
  void PostAlarm(uint16_t number, uint32_t severity) override {
    std::lock_guard<std::mutex> guard(lock);
    alarms.emplace_back(number, severity);
  }
  void LogSystemMessage(uint16_t id, const std::string&) override {
    std::lock_guard<std::mutex> guard(lock);
    logged.push_back(id);
  }
  FontResource_t GetFont(const SystemMessage::FontRequest&) override { return FNT_DEFAULT; }
  int GetLineHeight(FontResource_t) override { return lineHeight; }
  void Shutdown() override { ++shutdowns; }

  const SystemMessage::SettingsTable* settings = nullptr;
  std::mutex lock;
  std::vector<std::pair<uint32_t, bool>> tags;
  std::vector<std::pair<uint16_t, uint32_t>> alarms;
  std::vector<uint16_t> logged;
  int lineHeight = 20;
  int shutdowns = 0;
};

class SystemMessageView : public ::testing::Test {
 protected:
  SystemMessageView() : gui(0, 0, eC_FromInt(800), eC_FromInt(480)) {}

  void SetUp() override {
    CGUICommandHandler::Instance().Clear();
    CGUITimer::Instance().SetClock([this] { return now; });
    LoadSettings(2);
    KPN::Utility::SetMessageBoxFunction([this](const char* caption, const char* text, KPN::Utility::System::MT::Type) {
      boxes.push_back(std::string(caption) + ": " + text);
    });
    ViewModel::Instance().SetEnvironment(&environment);
  }
  void TearDown() override {
    ViewModel::Destroy();
    CGUICommandHandler::Instance().Clear();
    CGUITimer::Instance().SetClock(nullptr);
    KPN::Utility::SetMessageBoxFunction(KPN::Utility::MessageBoxFunction());
  }

  void LoadSettings(uint16_t displaySeconds) {
    char path[] = "/tmp/kaveno-sysmsg-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path, std::ios::binary) << SettingsBytes(displaySeconds);
    KPN::Utility::FileStream stream;
    ASSERT_TRUE(stream.Open(path, KPN::Utility::FileStream::ModeRead));
    ASSERT_TRUE(table.Read(stream, 0, 3));
    std::remove(path);
    environment.settings = &table;
  }
  void Init() { ViewModel::Instance().Init(&gui, 0, 12, 0); }
  void Raise(uint16_t id, uint32_t level = 0, uint32_t action = 0, const std::string& text = std::string()) {
    ViewModel::Instance().AddMessage(id, text.empty() ? "message " + std::to_string(id) : text, level, action);
  }
  // One pass of the GUI thread: commands, then due timers.
  void Pass() {
    CGUICommandHandler::Instance().Process();
    CGUITimer::Instance().Process();
    CGUICommandHandler::Instance().Process();
  }
  void Advance(uint32_t ms) {
    now += ms;
    Pass();
  }
  SystemMessage::SystemMessageBanner* Banner() { return ViewModel::Instance().GetBanner(); }
  std::string Shown() { return Banner() ? Banner()->GetText() : std::string("<none>"); }

  CGUI gui;
  uint32_t now = 1000;
  SystemMessage::SettingsTable table;
  RecordingEnvironment environment;
  std::vector<std::string> boxes;
};

TEST(SystemMessageLevelColour, EachLevelHasItsColourAndOthersThrow) {
  EXPECT_EQ(0xFF00FF00u, LevelColour(0));
  EXPECT_EQ(0xFFFF9933u, LevelColour(1));
  EXPECT_EQ(0xFFFF0000u, LevelColour(2));
  try {
    LevelColour(3);
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ("System message level not supported", e.what());
  }
}

TEST_F(SystemMessageView, TheBandCrossesTheMiddleAndShowsOneMessageAtATime) {
  Init();
  Raise(0, 2);
  Raise(1, 1);
  EXPECT_EQ(nullptr, Banner()) << "made on the GUI thread only";
  Pass();
  ASSERT_NE(nullptr, Banner());
  EXPECT_EQ("message 0", Shown());
  EXPECT_EQ(eC_FromInt(800), Banner()->GetWidth());
  EXPECT_EQ(eC_FromInt(48), Banner()->GetHeight());
  EXPECT_EQ(eC_FromInt(216), Banner()->GetRelYPos());
  EXPECT_EQ(gui.GetChild(gui.GetNumberOfChildren() - 1), Banner());

  Advance(1999);
  EXPECT_EQ("message 0", Shown());
  Advance(1);
  EXPECT_EQ("message 1", Shown());
  EXPECT_EQ(1u, Banner()->GetLevel());
  Advance(2000);
  EXPECT_EQ(nullptr, Banner());
  EXPECT_EQ(0u, ViewModel::Instance().GetQueueSize());
}

TEST_F(SystemMessageView, HoldingTheBandKeepsItsMessageAndReleasingShowsTheNext) {
  Init();
  Raise(3);
  Raise(4);
  Pass();
  Banner()->DoButtonDown(eC_FromInt(400), eC_FromInt(240));
  Advance(10000);
  EXPECT_EQ("message 3", Shown());
  Banner()->DoClick(eC_FromInt(400), eC_FromInt(240));
  EXPECT_EQ("message 4", Shown());
}

TEST_F(SystemMessageView, TwentyOneMessagesShowTwentyAndAllWriteTagAlarmAndLog) {
  Init();
  for (int i = 0; i < 21; ++i) Raise(0, 0, 0, "m" + std::to_string(i));
  EXPECT_EQ(20u, ViewModel::Instance().GetQueueSize());
  EXPECT_EQ(21u, environment.tags.size());
  EXPECT_EQ(std::make_pair(uint32_t(500), true), environment.tags[0]);
  EXPECT_EQ(21u, environment.alarms.size());
  EXPECT_EQ(0u, environment.alarms[0].second);
  EXPECT_EQ(21u, environment.logged.size());
  std::vector<std::string> shown;
  Pass();
  while (Banner()) {
    shown.push_back(Shown());
    Advance(2000);
  }
  ASSERT_EQ(20u, shown.size());
  EXPECT_EQ("m19", shown.back());
}

TEST_F(SystemMessageView, ADisplayTimeOfSeventySecondsHoldsTheBandSeventySeconds) {
  LoadSettings(70);
  Init();
  Raise(3);
  Pass();
  Advance(69999);
  EXPECT_NE(nullptr, Banner());
  Advance(1);
  EXPECT_EQ(nullptr, Banner());
}

TEST_F(SystemMessageView, WithoutSettingsNothingIsWrittenAndTheBandShowsTwoSeconds) {
  environment.settings = nullptr;
  Init();
  Raise(0);
  EXPECT_TRUE(environment.tags.empty());
  EXPECT_TRUE(environment.alarms.empty());
  Pass();
  Advance(1999);
  EXPECT_NE(nullptr, Banner());
  Advance(1);
  EXPECT_EQ(nullptr, Banner());
  EXPECT_EQ(0u, ViewModel::Instance().GetHistorySize());
}

TEST_F(SystemMessageView, AShutdownMessageFromTwoThreadsEmptiesTheQueueAndOpensOneFatalWindow) {
  Init();
  Raise(3);
  Raise(4);
  Pass();
  ASSERT_NE(nullptr, Banner());
  std::thread a([this] { Raise(3, 2, 1, "stop a"); });
  std::thread b([this] { Raise(4, 2, 1, "stop b"); });
  a.join();
  b.join();
  EXPECT_EQ(0u, ViewModel::Instance().GetQueueSize());
  Pass();
  EXPECT_EQ(nullptr, Banner());
  SystemMessage::SystemMessageFatalWindow* fatal = ViewModel::Instance().GetFatalWindow();
  ASSERT_NE(nullptr, fatal);
  EXPECT_EQ(fatal, gui.GetModal());
  int windows = 0;
  for (unsigned i = 0; i < gui.GetNumberOfChildren(); ++i)
    windows += dynamic_cast<SystemMessage::SystemMessageFatalWindow*>(gui.GetChild(i)) != nullptr;
  EXPECT_EQ(1, windows);
  // Its height is 40 pixels and six line heights.
  EXPECT_EQ(eC_FromInt(160), fatal->GetHeight());
  EXPECT_EQ(eC_FromInt(100), fatal->GetRelXPos());
  EXPECT_EQ(eC_FromInt(600), fatal->GetWidth());

  EXPECT_EQ(0, environment.shutdowns);
  fatal->GetOkButton()->DoClick(0, 0);
  EXPECT_EQ(1, environment.shutdowns);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SystemMessageView, AFatalMessageOnlyShowsItsBox) {
  Init();
  Raise(0);
  Raise(0, 2, 2, "gone");
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("Fatal Error: gone", boxes[0]);
  EXPECT_EQ(1u, environment.tags.size());
  EXPECT_EQ(1u, environment.alarms.size());
  EXPECT_EQ(1u, environment.logged.size());
  EXPECT_EQ(1u, ViewModel::Instance().GetQueueSize());
  Pass();
  EXPECT_EQ(nullptr, ViewModel::Instance().GetFatalWindow());
}

TEST_F(SystemMessageView, OnlyMessagesWhoseSettingKeepsThemEnterTheHistory) {
  Init();
  for (uint16_t id : {0, 1, 2, 7}) Raise(id, id == 0 ? 2 : 1);
  Pass();
  while (Banner()) Advance(2000);
  std::string text;
  uint32_t level = 9;
  ASSERT_EQ(2u, ViewModel::Instance().GetHistorySize());
  ASSERT_TRUE(ViewModel::Instance().GetHistoryEntry(0, text, level));
  EXPECT_EQ("message 1", text);
  EXPECT_EQ(1u, level);
  ASSERT_TRUE(ViewModel::Instance().GetHistoryEntry(1, text, level));
  EXPECT_EQ("message 0", text);
  EXPECT_FALSE(ViewModel::Instance().GetHistoryEntry(2, text, level));
}

TEST_F(SystemMessageView, OpeningTheListBeforeInitShowsNothing) {
  EXPECT_FALSE(ViewModel::Instance().OpenList());
  EXPECT_EQ(nullptr, ViewModel::Instance().GetListWindow());
}

class SystemMessageList : public SystemMessageView {
 protected:
  // History, newest first: m2, m1, m0.
  void SetUp() override {
    SystemMessageView::SetUp();
    Init();
    for (int i = 0; i < 3; ++i) Raise(1, 1, 0, "m" + std::to_string(i));
    Pass();
    while (Banner()) Advance(2000);
    ASSERT_TRUE(ViewModel::Instance().OpenList());
    list = ViewModel::Instance().GetListWindow();
    ASSERT_NE(nullptr, list);
  }
  std::vector<std::string> History() {
    std::vector<std::string> texts;
    std::string text;
    uint32_t level;
    for (std::size_t i = 0; ViewModel::Instance().GetHistoryEntry(i, text, level); ++i) texts.push_back(text);
    return texts;
  }
  SystemMessage::SystemMessageListWindow* list = nullptr;
};

TEST_F(SystemMessageList, ItIsModalAndListsTheHistoryNewestFirst) {
  EXPECT_EQ(list, gui.GetModal());
  ASSERT_EQ(3u, list->GetRowCount());
  EXPECT_EQ("m2", list->GetRowText(0));
  EXPECT_EQ("m0", list->GetRowText(2));
  EXPECT_EQ(eC_FromInt(5), list->GetRelXPos());
  EXPECT_EQ(eC_FromInt(80), list->GetRelYPos());
  EXPECT_EQ(eC_FromInt(790), list->GetWidth());
  EXPECT_EQ(eC_FromInt(320), list->GetHeight());
}

TEST_F(SystemMessageList, ConfirmingOneRowAndClosingRemovesExactlyThatEntry) {
  list->ConfirmRow(1);
  EXPECT_TRUE(list->IsRowConfirmed(1));
  list->GetCloseButton()->DoClick(0, 0);
  EXPECT_NE(nullptr, ViewModel::Instance().GetListWindow()) << "closed by a later command";
  Pass();
  EXPECT_EQ(nullptr, ViewModel::Instance().GetListWindow());
  EXPECT_EQ(nullptr, gui.GetModal());
  EXPECT_EQ((std::vector<std::string>{"m2", "m0"}), History());
}

TEST_F(SystemMessageList, ConfirmAllEmptiesTheHistoryAndClosingAloneKeepsIt) {
  list->Close();
  EXPECT_EQ(3u, History().size());
  ASSERT_TRUE(ViewModel::Instance().OpenList());
  list = ViewModel::Instance().GetListWindow();
  list->GetConfirmAllButton()->DoClick(0, 0);
  list->Close();
  EXPECT_TRUE(History().empty());
}

TEST_F(SystemMessageList, AMessageShownMeanwhileBecomesTheTopRowAndAFullHistoryLosesItsBottomRow) {
  list->ConfirmRow(0);
  for (int i = 3; i < 20; ++i) Raise(1, 2, 0, "m" + std::to_string(i));
  Pass();
  while (Banner()) Advance(2000);
  ASSERT_EQ(20u, list->GetRowCount());
  EXPECT_EQ("m19", list->GetRowText(0));
  EXPECT_EQ(2u, list->GetRowLevel(0));
  // The confirmation moved down with its row.
  EXPECT_TRUE(list->IsRowConfirmed(17));
  EXPECT_EQ("m2", list->GetRowText(17));
  Raise(1, 0, 0, "m20");
  Pass();
  ASSERT_EQ(20u, list->GetRowCount());
  EXPECT_EQ("m20", list->GetRowText(0));
  EXPECT_EQ("m1", list->GetRowText(19));
  EXPECT_EQ(20u, History().size());
}

TEST_F(SystemMessageList, OpeningTwiceShowsOneWindow) {
  ASSERT_TRUE(ViewModel::Instance().OpenList());
  int windows = 0;
  for (unsigned i = 0; i < gui.GetNumberOfChildren(); ++i)
    windows += dynamic_cast<SystemMessage::SystemMessageListWindow*>(gui.GetChild(i)) != nullptr;
  EXPECT_EQ(1, windows);
}

}  // namespace
