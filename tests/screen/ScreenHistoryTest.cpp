// Screen change commands and the screen manager's history: the ring of the
// 100 screens left, the walk back through it, a refused change and the
// completion of a change asked for with a callback.
#include "tests/screen/ManagerFixture.h"
#include "ScreenManagerTestSupport.h"
#include "ScreenTestSupport.h"

#include "../fixtures/ScreenWriter.h"

#include "platform/guikit/CGUICommandHandler.h"
#include "platform/guikit/CGUITimer.h"
#include "screen/ScreenManager.h"
#include "screen/items/ScreenActions.h"
#include "screen/resource/Manager.h"

#include <gtest/gtest.h>

using namespace ScreenTest;
using namespace KPN::Controls;

namespace {

class ScreenHistory : public ::testing::Test, protected ManagerFixture {
 protected:
  static constexpr uint16_t kScreens = 102;
  void SetUp() override {
    CGUICommandHandler::Instance().Clear();
    for (uint16_t id = 1; id <= kScreens; ++id) {
      Fixtures::ScreenSpec s;
      s.kind = 5;
      env.WriteScreen(id, Fixtures::BuildScreenFile(s));
    }
    menv.animations = false;
    Start(env, menv, 1);
    manager->ShowStartScreen();
  }
  void TearDown() override {
    CGUICommandHandler::Instance().Clear();
    Stop();
  }
  // Executes the action and lets the kit run what it queued.
  void Run(Action&& action) {
    action.Execute(0, 0);
    while (CGUICommandHandler::Instance().HasPendingCommands()) CGUICommandHandler::Instance().Process();
  }
  std::vector<uint16_t> Entries() const {
    return std::vector<uint16_t>(std::begin(manager->GetHistory().ids), std::end(manager->GetHistory().ids));
  }

  TestEnvironment env;
  TestManagerEnvironment menv;
  CatchMessages messages;
};

}  // namespace

TEST_F(ScreenHistory, KeepsTheLastHundredScreensAndWalksThemBack) {
  // 101 changes: 1 -> 2 -> ... -> 102 leaves screens 1..101; 1 is overwritten.
  for (uint16_t id = 2; id <= kScreens; ++id) Run(ChangeScreenAction(id, nullptr, 0));
  EXPECT_EQ(manager->GetCurrentScreenId(), kScreens);
  EXPECT_EQ(manager->GetHistory().next, 1);
  std::vector<uint16_t> walked;
  for (int i = 0; i < 100; ++i) {
    Run(PreviousScreenAction(0));
    walked.push_back(uint16_t(manager->GetCurrentScreenId()));
  }
  EXPECT_EQ(walked.front(), 101);
  EXPECT_EQ(walked.back(), 2);
  EXPECT_EQ(Entries(), std::vector<uint16_t>(100, 0xFFFF));
  // The 101st step back finds an empty entry: nothing happens.
  Run(PreviousScreenAction(0));
  EXPECT_EQ(manager->GetCurrentScreenId(), 2);
  EXPECT_FALSE(CGUICommandHandler::Instance().HasPendingCommands());
}

TEST_F(ScreenHistory, ARefusedChangeLeavesTheHistoryAsItWas) {
  Run(ChangeScreenAction(2, nullptr, 0));
  const std::vector<uint16_t> before = Entries();
  const uint16_t next = manager->GetHistory().next;
  Run(ChangeScreenAction(ScreenManager::kNoScreen, nullptr, 0));
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(manager->GetHistory().next, next);
  EXPECT_EQ(manager->GetCurrentScreenId(), 2);
}

TEST_F(ScreenHistory, TheCallbackRunsOnceAlsoForTheScreenShown) {
  struct Case {
    uint16_t id;
    uint16_t recorded;
  };
  const Case cases[] = {{3, 1}, {3, 1}};  // the second asks for the screen shown: nothing recorded
  int calls = 0;
  for (const Case& c : cases) {
    ChangeScreenCallbackAction action(c.id, [&] { ++calls; });
    Run(std::move(action));
    EXPECT_EQ(manager->GetCurrentScreenId(), c.id);
    EXPECT_EQ(manager->GetHistory().next, c.recorded);
  }
  EXPECT_EQ(calls, 2);
  // A command run twice calls its callback only the first time.
  ChangeScreenCommand command(
      2, 0, [&] { ++calls; }, true);
  command.Do();
  command.Do();
  EXPECT_EQ(calls, 3);
}

TEST_F(ScreenHistory, GoingBackFromIndexZeroUsesTheLastEntry) {
  ScreenManager::ScreenHistory& history = manager->GetHistory();
  history.ids[ScreenManager::kHistorySize - 1] = 5;
  history.next = 0;
  Run(PreviousScreenAction(0));
  EXPECT_EQ(manager->GetCurrentScreenId(), 5);
  EXPECT_EQ(history.next, ScreenManager::kHistorySize - 1);
  EXPECT_EQ(history.ids[ScreenManager::kHistorySize - 1], ScreenManager::kNoScreen);
}
