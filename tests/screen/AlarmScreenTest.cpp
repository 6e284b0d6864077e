// Screens for an alarm: the screen opened for an alarm is read anew for it,
// its help control of the alarm kind gets that alarm, a change to another
// screen ends the alarm, and the help screen of an alarm is read for it and
// owned by it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "alarm/Alarm.h"
#include "controls/windows/HelpScreen.h"
#include "project/values/BoolValue.h"
#include "screen/ScreenManager.h"
#include "screen/items/SerializedItemFactory.h"
#include "screen/resource/Manager.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/screen/ManagerFixture.h"
#include "tests/screen/ScreenManagerTestSupport.h"
#include "tests/screen/ScreenTestSupport.h"

using namespace ScreenTest;
using KPN::Controls::HelpScreen;

namespace {

const char kNoInformation[] = "No valid information for help screen found!";

// A help control of the alarm kind (3).
Fixtures::ItemSpec AlarmHelpItem() {
  Fixtures::ItemSpec item = Item(1013, 1);
  item.left = 10, item.top = 10, item.right = 210, item.bottom = 110;
  item.record = {3, 0, 0, 0};
  const struct Fixtures::TextStyleRecord text;
  const auto style = text.Bytes();
  item.record.insert(item.record.end(), style.begin(), style.end());
  return item;
}

class AlarmScreenTest : public ::testing::Test, protected ManagerFixture {
 protected:
  void SetUp() override {
    for (uint16_t id : {1, 3}) Write(id, 5, {});
    Write(2, 5, {AlarmHelpItem()});
    Write(30, 33, {AlarmHelpItem()});
    for (int i = 0; i < 2; ++i) {
      definitions[i].alarmNumber = uint16_t(7 + i);
      definitions[i].textId = 501 + i;
    }
    Start(env, menv, 1, KPN::DeSer::SerializedItemFactory::Default());
    manager->ShowStartScreen();
  }
  void TearDown() override {
    manager->CloseHelpScreen();
    Stop();
  }
  void Write(uint16_t id, uint8_t kind, std::vector<Fixtures::ItemSpec> items) {
    Fixtures::ScreenSpec s;
    s.kind = kind;
    s.name = "screen" + std::to_string(id);
    s.items = std::move(items);
    env.WriteScreen(id, Fixtures::BuildScreenFile(s));
  }
  Alarm::Alarm Entry(int i) { return Alarm::Alarm(&definitions[i], 0, Alarm::Alarm::KindCame); }
  static HelpScreen* HelpOf(KPN::Controls::ScreenContainerBuildAbs* screen) {
    auto* container = dynamic_cast<TestContainer*>(screen);
    if (!container) return nullptr;
    for (auto* control : container->controls)
      if (auto* help = dynamic_cast<HelpScreen*>(control)) return help;
    return nullptr;
  }
  int NoInformationCount() const {
    int n = 0;
    for (const std::string& text : messages.Texts()) n += text == kNoInformation;
    return n;
  }

  BitValue definitions[2];
  TestEnvironment env;
  TestManagerEnvironment menv;
  CatchMessages messages;
};

}  // namespace

TEST_F(AlarmScreenTest, TheScreenOpenedForAnAlarmIsReadForItUntilAnotherScreenIsShown) {
  // Read ahead without an alarm, as the background loader does: its help
  // control has nothing to show.
  bool fromCache = false;
  KPN::Controls::ScreenContainerBuildAbs* plain = resources->GetScreen(2, fromCache);
  ASSERT_NE(nullptr, HelpOf(plain));
  EXPECT_TRUE(HelpOf(plain)->IsInvalid());
  EXPECT_EQ(1, NoInformationCount());

  const Alarm::Alarm first = Entry(0);
  int made = env.maker.made;
  ASSERT_TRUE(manager->OpenScreenForAlarm(2, first));
  EXPECT_EQ(2, manager->GetCurrentScreenId());
  EXPECT_EQ(made + 1, env.maker.made);
  KPN::Controls::ScreenContainerBuildAbs* forFirst = manager->GetCurrentScreen();
  ASSERT_NE(nullptr, HelpOf(forFirst));
  EXPECT_FALSE(HelpOf(forFirst)->IsInvalid());
  EXPECT_EQ(1, NoInformationCount());
  ASSERT_NE(nullptr, manager->GetAlarmContext(2));
  EXPECT_EQ(7, manager->GetAlarmContext(2)->GetNumber());
  EXPECT_EQ(nullptr, manager->GetAlarmContext(1));
  // The previous screen leads back to the list's screen.
  EXPECT_EQ(1, manager->GetHistory().ids[manager->GetHistory().PreviousIndex()]);

  // Asking for the screen shown keeps it and its alarm.
  made = env.maker.made;
  EXPECT_TRUE(manager->ReloadCurrentScreen());
  EXPECT_EQ(forFirst, manager->GetCurrentScreen());
  EXPECT_EQ(made, env.maker.made);
  EXPECT_EQ(7, manager->GetAlarmContext(2)->GetNumber());

  // The same screen for another alarm is read again for that one.
  ASSERT_TRUE(manager->OpenScreenForAlarm(2, Entry(1)));
  EXPECT_EQ(made + 1, env.maker.made);
  EXPECT_FALSE(HelpOf(manager->GetCurrentScreen())->IsInvalid());
  EXPECT_EQ(8, manager->GetAlarmContext(2)->GetNumber());
  EXPECT_EQ(1, manager->GetHistory().ids[manager->GetHistory().PreviousIndex()]);

  // Another screen ends the alarm; screen 2 asked for as usual then has
  // none.
  ASSERT_TRUE(manager->ChangeScreen(3, 0, false, false));
  EXPECT_EQ(nullptr, manager->GetAlarmContext(2));
  ASSERT_TRUE(manager->ChangeScreen(2, 0, false, false));
  ASSERT_NE(nullptr, HelpOf(manager->GetCurrentScreen()));
  EXPECT_TRUE(HelpOf(manager->GetCurrentScreen())->IsInvalid());
  EXPECT_EQ(2, NoInformationCount());
}

TEST_F(AlarmScreenTest, AScreenThatCannotBeShownForAnAlarmLeavesNoAlarmBehind) {
  Write(4, 5, {});
  ::remove(env.GetScreenFilePath(4).c_str());
  EXPECT_FALSE(manager->OpenScreenForAlarm(4, Entry(0)));
  EXPECT_EQ(1, manager->GetCurrentScreenId());
  EXPECT_EQ(nullptr, manager->GetAlarmContext(4));
  EXPECT_FALSE(manager->OpenScreenForAlarm(ScreenManager::kNoScreen, Entry(0)));
  EXPECT_EQ(1, manager->GetCurrentScreenId());
  // Nothing noted in the history for the failed changes.
  EXPECT_EQ(ScreenManager::kNoScreen, manager->GetHistory().ids[manager->GetHistory().PreviousIndex()]);
  // A screen that did not ask for an alarm never gets one.
  ASSERT_TRUE(manager->ChangeScreen(2, 0, false, false));
  EXPECT_TRUE(HelpOf(manager->GetCurrentScreen())->IsInvalid());
}

TEST_F(AlarmScreenTest, TheHelpScreenOfAnAlarmIsReadForItAndBelongsToIt) {
  const Alarm::Alarm first = Entry(0), second = Entry(1);
  manager->ShowHelpScreenForAlarm(30, first);
  ASSERT_NE(nullptr, manager->GetHelpScreen());
  ASSERT_NE(nullptr, HelpOf(manager->GetHelpScreen()));
  EXPECT_FALSE(HelpOf(manager->GetHelpScreen())->IsInvalid());
  EXPECT_EQ(ScreenManager::AlarmHelpOwner(first), manager->GetHelpOwner());
  EXPECT_NE(ScreenManager::AlarmHelpOwner(first), ScreenManager::AlarmHelpOwner(second));
  // The alarm was the help screen's only while it was read.
  EXPECT_EQ(nullptr, manager->GetAlarmContext(30));
  EXPECT_EQ(0, NoInformationCount());

  // Only the help of that alarm is closed for it.
  manager->CloseHelpScreenOfAlarm(second);
  EXPECT_NE(nullptr, manager->GetHelpScreen());
  manager->CloseHelpScreenOfAlarm(first);
  EXPECT_EQ(nullptr, manager->GetHelpScreen());

  // The same help screen opened for no alarm has nothing to show: it is
  // reported and not kept, so that the next touch reaches the screen.
  manager->ShowHelpScreenById(30, 5);
  EXPECT_EQ(nullptr, manager->GetHelpScreen());
  EXPECT_EQ(1, NoInformationCount());
  EXPECT_EQ(0u, manager->GetHelpOwner());
  manager->ShowHelpScreenForAlarm(ScreenManager::kNoScreen, first);
  EXPECT_EQ(nullptr, manager->GetHelpScreen());
}
