// Screen changes: from the cache and loaded, the unknown id, a screen that
// cannot be read, a change to the screen shown, slide and push transitions,
// the screen system values and timing, and the input lock around a change.

#include <gtest/gtest.h>

#include "platform/guikit/CGUITimer.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "project/values/ValueText.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "screen/ScreenChanger.h"
#include "screen/ScreenManager.h"
#include "utility/WorkQueue.h"
#include "screen/ScreenManagerEnvironmentAbs.h"
#include "screen/resource/Manager.h"
#include "tests/screen/ManagerFixture.h"
#include "tests/screen/ScreenManagerTestSupport.h"
#include "tests/screen/ScreenTestSupport.h"

using namespace ScreenTest;

namespace {

// Read by the clock lambda given to the kit timer. It is not reset between tests, so time runs on
// from one test to the next and a test may count on steps only, not on an absolute time.
uint32_t g_now = 1000;

using ScreenTest::TestManagerEnvironment;

// The ManagerFixture base is built before and destroyed after the members below, so anything it
// holds that refers to env or menv has to go in TearDown, while both still exist.
class ScreenManagerTest : public ::testing::Test, protected ManagerFixture {
 protected:
  // Writes files for screens 1, 2 and 3 but starts nothing: each test sets up menv first and then
  // calls Start itself. An id without a file, such as 9, still gets a path from env, and reading
  // it fails.
  void SetUp() override {
    CGUITimer::Instance().SetClock([] { return g_now; });
    for (uint16_t id : {1, 2, 3}) WriteScreen(id);
  }
  void TearDown() override {
    // Stop comes before the clock is taken away, so whatever the stop does still sees test time.
    Stop();
    CGUITimer::Instance().SetClock(nullptr);
  }
  void WriteScreen(uint16_t id) {
    Fixtures::ScreenSpec s;
    s.kind = 5;
    s.name = "screen" + std::to_string(id);
    s.items = {Item(2)};
    env.WriteScreen(id, Fixtures::BuildScreenFile(s));
  }
  void Start(int32_t startId = 1) { ManagerFixture::Start(env, menv, startId); }
  // The clock moves before the timer is processed, so whatever falls due in this step is seen. One
  // call is one Process, however large the step: Advance(200) is a single tick, not ten of 20 ms.
  static void Advance(uint32_t ms) {
    g_now += ms;
    CGUITimer::Instance().Process();
  }
  const std::vector<std::string>& Messages() const { return messages.Texts(); }
  // A full-display screen, loaded ahead into the cache.
  TestContainer* Sized(uint16_t id) {
    // GetScreen loads the screen if the cache lacks it. TestContainer makes its composite 0 by 0,
    // so the size has to be set here, before a transition uses the screen.
    bool cached = false;
    auto* screen = static_cast<TestContainer*>(resources->GetScreen(id, cached));
    screen->GetComposite()->SetWidth(eC_FromInt(800));
    screen->GetComposite()->SetHeight(eC_FromInt(480));
    return screen;
  }
  // The cast holds because env's TestMaker makes the containers. The script tests load through
  // cenv instead and do not use this method.
  TestContainer* Current() { return static_cast<TestContainer*>(manager->GetCurrentScreen()); }
  // Runs the kit timer until the running transition has ended.
  void RunTransition() {
    // A transition of 200 ms needs about 10 steps of 20 ms. The limit of 200 steps, 4000 ms, lets
    // a transition that never ends fail the test's expectations instead of hanging it.
    for (int i = 0; i < 200 && manager->GetTransitionKind() != 0; ++i) {
      Advance(20);
    }
  }

  TestEnvironment env;
  TestManagerEnvironment menv;
  CatchMessages messages;
};

}  // namespace

TEST_F(ScreenManagerTest, StartScreenIsShownOnceAndWritesTheScreenValues) {
  menv.paths[1] = "/p/appl/Main_Screen.kvs";
  Start(1);
  EXPECT_TRUE(manager->HasPendingStartScreen());
  EXPECT_FALSE(manager->HasMainScreen());
  ASSERT_TRUE(manager->ShowStartScreen());
  EXPECT_FALSE(manager->HasPendingStartScreen());
  EXPECT_FALSE(manager->ShowStartScreen());
  ASSERT_NE(nullptr, Current());
  EXPECT_EQ(1, manager->GetCurrentScreenId());
  // The path is split for three values: "/p/appl/Main_Screen.kvs" gives the part after the last
  // slash in 4, the same without its ending in 5, and that with underscores turned into spaces in
  // 142.
  EXPECT_EQ("Main_Screen.kvs", menv.Text(4));
  EXPECT_EQ("Main_Screen", menv.Text(5));
  EXPECT_EQ("Main Screen", menv.Text(142));
  // Value 138 holds the screen left, -1 as there was none, and 147 the screen shown. Both start as
  // -7 in menv, so neither result can be a leftover.
  EXPECT_EQ("-1", menv.Text(138));
  EXPECT_EQ("1", menv.Text(147));
  EXPECT_EQ(std::vector<uint16_t>{1}, menv.shown);
  EXPECT_EQ(0, menv.locks);
  // The timer field starts at 1 in menv, so 0 shows that the manager did set it.
  EXPECT_EQ(0u, menv.timer);
}

TEST_F(ScreenManagerTest, NoStartScreenMeansNothingToShow) {
  Start(-1);
  EXPECT_FALSE(manager->HasPendingStartScreen());
  EXPECT_FALSE(manager->ShowStartScreen());
  EXPECT_EQ(-1, manager->GetCurrentScreenId());
}

TEST_F(ScreenManagerTest, ThePathWithoutSlashOrDotGivesTheWholeName) {
  menv.paths[1] = "Plain_name";
  Start(1);
  manager->ShowStartScreen();
  EXPECT_EQ("Plain_name", menv.Text(4));
  EXPECT_EQ("Plain_name", menv.Text(5));
  EXPECT_EQ("Plain name", menv.Text(142));
}

TEST_F(ScreenManagerTest, UnknownIdRaisesTheMessageAndChangesNothing) {
  Start(1);
  manager->ShowStartScreen();
  TestContainer* shown = Current();
  EXPECT_FALSE(manager->ChangeScreen(0xFFFF, 0, false, false));
  // Exactly one message: the id is refused before any file is tried, which would add a read error
  // of its own.
  ASSERT_EQ(1u, Messages().size());
  EXPECT_NE(std::string::npos, Messages()[0].find("Requested screen does not exist in current visualization"));
  EXPECT_EQ(shown, Current());
  EXPECT_EQ(1, manager->GetCurrentScreenId());
  EXPECT_EQ(0, menv.locks);
}

TEST_F(ScreenManagerTest, AScreenThatCannotBeReadKeepsThePreviousOne) {
  Start(1);
  manager->ShowStartScreen();
  TestContainer* shown = Current();
  // Screen 9 has no file, so the change fails while loading. The screen shown must stay visible,
  // the requested id must go back to 0xFFFF and the input lock must be given back.
  EXPECT_FALSE(manager->ChangeScreen(9, 0, false, false));
  EXPECT_EQ(shown, Current());
  EXPECT_EQ(1, manager->GetCurrentScreenId());
  EXPECT_FALSE(shown->GetComposite()->IsInvisible());
  EXPECT_EQ(0xFFFF, manager->GetRequestedScreenId());
  EXPECT_EQ(0, menv.locks);
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(std::string::npos, Messages().back().find("Can't find or read from file"));
}

TEST_F(ScreenManagerTest, ChangingToTheScreenShownRefreshesItInsteadOfHidingIt) {
  Start(1);
  manager->ShowStartScreen();
  TestContainer* shown = Current();
  const std::size_t changes = menv.shown.size();
  // Kind 2 would slide between two different screens. Here old and new are the same container, so
  // hiding the screen left would blank the display; no transition starts and OnScreenChanged is
  // not called again.
  EXPECT_TRUE(manager->ChangeScreen(1, 2, false, false));
  EXPECT_EQ(shown, Current());
  EXPECT_FALSE(shown->GetComposite()->IsInvisible());
  EXPECT_FALSE(manager->IsChangeInProgress());
  EXPECT_EQ(changes, menv.shown.size());
  EXPECT_EQ(0, menv.locks);
}

TEST_F(ScreenManagerTest, TheWayBackComesFromTheCacheAndHidesTheScreenLeft) {
  menv.animations = false;
  Start(1);
  manager->ShowStartScreen();
  TestContainer* first = Current();
  // As the change command does: the screen left goes into the history,
  // which keeps it in the cache.
  ScreenChanger::Change(2, nullptr);
  TestContainer* second = Current();
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->GetComposite()->IsInvisible());
  EXPECT_FALSE(second->GetComposite()->IsInvisible());
  EXPECT_EQ("1", menv.Text(138));
  EXPECT_EQ("2", menv.Text(147));
  // The maker's count rises with each container made and never falls, so an equal count after the
  // way back proves that screen 1 was not loaded a second time.
  const int made = env.maker.made;
  ScreenChanger::Change(1, nullptr);
  EXPECT_EQ(first, Current());
  EXPECT_EQ(made, env.maker.made);
  EXPECT_TRUE(second->GetComposite()->IsInvisible());
  EXPECT_EQ((std::vector<uint16_t>{1, 2, 1}), menv.shown);
}

// Kind, the object that moves, its start and end in whole pixels, for a
// change from a full-display screen to another.
struct TransitionCase {
  int32_t kind;
  bool movesNew;
  int sx, sy, ex, ey;
};

class ScreenTransitionTest : public ScreenManagerTest, public ::testing::WithParamInterface<TransitionCase> {};

// Follows one slide through its first position, its end and the clean-up after it, with the lock
// held from the change until the end.
TEST_P(ScreenTransitionTest, SlidesMoveOneScreenFromStartToEnd) {
  const TransitionCase c = GetParam();
  Start(1);
  manager->ShowStartScreen();
  // Screen 1 is already shown and gets its size in place. Screen 2 is loaded ahead so that
  // ChangeScreen finds the sized container; one loaded by the change itself would be 0 by 0.
  Sized(1);
  Sized(2);
  TestContainer* old = Current();
  ASSERT_TRUE(manager->ChangeScreen(2, c.kind, false, false));
  // The new screen is already the current one while the slide still runs, which is why the old one
  // was fetched before the change.
  TestContainer* fresh = Current();
  EXPECT_TRUE(manager->IsChangeInProgress());
  EXPECT_EQ(1, menv.locks);
  CGUIObject* moved = c.movesNew ? fresh->GetComposite() : old->GetComposite();
  EXPECT_EQ(c.sx, eC_ToInt(moved->GetRelXPos()));
  EXPECT_EQ(c.sy, eC_ToInt(moved->GetRelYPos()));
  // One step of the whole transition time is enough to end it.
  Advance(menv.transitionMs);
  EXPECT_FALSE(manager->IsChangeInProgress());
  EXPECT_EQ(0, menv.locks);
  EXPECT_TRUE(old->GetComposite()->IsInvisible());
  EXPECT_EQ(0, eC_ToInt(fresh->GetComposite()->GetRelXPos()));
  // The screen left is put back to x 0 after it is hidden. With kind 5 it ended at -800, and shown
  // again from the cache it would otherwise start out there.
  EXPECT_EQ(0, eC_ToInt(old->GetComposite()->GetRelXPos()));
  EXPECT_EQ(manager.get(), fresh->GetComposite()->GetParent());
  (void)c.ex, (void)c.ey;
}

// Kinds 1 to 4 bring the new screen in from the left, right, top and bottom; 5 to 8 move the old
// one out to the same sides. Kind 1 starts the new screen at -800, one display width left of the
// visible area.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ScreenTransitionTest,
    ::testing::Values(TransitionCase{1, true, -800, 0, 0, 0}, TransitionCase{2, true, 800, 0, 0, 0},
                      TransitionCase{3, true, 0, -480, 0, 0}, TransitionCase{4, true, 0, 480, 0, 0},
                      TransitionCase{5, false, 0, 0, -800, 0}, TransitionCase{6, false, 0, 0, 800, 0},
                      TransitionCase{7, false, 0, 0, 0, -480}, TransitionCase{8, false, 0, 0, 0, 480}));

TEST_F(ScreenManagerTest, PushHoldsBothScreensInATemporaryContainer) {
  Start(1);
  manager->ShowStartScreen();
  Sized(1);
  Sized(2);
  TestContainer* old = Current();
  ASSERT_TRUE(manager->ChangeScreen(2, 9, false, false));
  TestContainer* fresh = Current();
  CGUICompositeObject* box = fresh->GetComposite()->GetParent();
  // During the push both screens hang in one box of 2 x 800 = 1600 pixels with the new one at 800,
  // so moving the box moves both. The box is temporary: read it only before RunTransition, after
  // which both screens belong to the manager again.
  ASSERT_NE(manager.get(), box);
  EXPECT_EQ(box, old->GetComposite()->GetParent());
  EXPECT_EQ(1600, eC_ToInt(box->GetWidth()));
  EXPECT_EQ(800, eC_ToInt(fresh->GetComposite()->GetRelXPos()));
  RunTransition();
  EXPECT_EQ(manager.get(), fresh->GetComposite()->GetParent());
  EXPECT_EQ(manager.get(), old->GetComposite()->GetParent());
  EXPECT_EQ(0, eC_ToInt(fresh->GetComposite()->GetRelXPos()));
  EXPECT_TRUE(old->GetComposite()->IsInvisible());
  EXPECT_EQ(0, menv.locks);
}

TEST_F(ScreenManagerTest, AnimationsOffMakeEveryChangeImmediate) {
  menv.animations = false;
  Start(1);
  manager->ShowStartScreen();
  // Kind 9 would build the temporary box; with animations off the new screen goes straight under
  // the manager and the change is over when the call returns.
  ASSERT_TRUE(manager->ChangeScreen(2, 9, false, false));
  EXPECT_FALSE(manager->IsChangeInProgress());
  EXPECT_EQ(manager.get(), Current()->GetComposite()->GetParent());
}

TEST_F(ScreenManagerTest, TheFirstDrawingAfterAChangeWritesItsDuration) {
  Start(1);
  manager->ShowStartScreen();
  // -7 is the value menv gives its numbers at the start, so it stands for "not written yet".
  EXPECT_EQ("-7", menv.Text(132));
  manager->DoPostDraw();
  EXPECT_NE("-7", menv.Text(132));
  // The marker is put back by hand: if it survives the second drawing, the duration is written
  // once per change and not on each drawing.
  menv.ints[132]->Set(-7);
  manager->DoPostDraw();
  EXPECT_EQ("-7", menv.Text(132));
}

TEST_F(ScreenManagerTest, HistoryGivesTheNewestEntriesFirstAndWraps) {
  Start(1);
  ScreenManager::ScreenHistory& history = manager->GetHistory();
  for (uint16_t i = 0; i < 105; ++i) history.Push(i);
  EXPECT_EQ((std::vector<uint16_t>{104, 103, 102}), manager->GetRecentScreens(3));
  // Pop takes the newest entry, 104, so 103 becomes the first one given.
  history.Pop();
  EXPECT_EQ((std::vector<uint16_t>{103}), manager->GetRecentScreens(1));
}

TEST_F(ScreenManagerTest, ThePlcsRequestChangesOnTheGuiThreadAndKeepsTheScreenLeft) {
  menv.animations = false;
  Start(1);
  manager->ShowStartScreen();
  ScreenChanger changer([](uint16_t id) { return id <= 3; });
  int completions = 0;
  // The request only queues work: the screen stays 1 until ProcessPending runs the queue, and the
  // completion is called there too.
  changer.ChangeScreen(2, [&] { ++completions; });
  EXPECT_EQ(1, manager->GetCurrentScreenId());
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(2, manager->GetCurrentScreenId());
  EXPECT_EQ(1, completions);
  // Five are asked for and one comes back: the list is as long as the history allows, without
  // padding.
  EXPECT_EQ((std::vector<uint16_t>{1}), manager->GetRecentScreens(5));

  // The screen shown: nothing changes, the request still completes.
  changer.ChangeScreen(2, [&] { ++completions; });
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(2, completions);
  EXPECT_EQ((std::vector<uint16_t>{1}), manager->GetRecentScreens(5));

  // A screen the project does not have: the manager's message, the history
  // entry taken back.
  changer.ChangeScreen(40, [&] { ++completions; });
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(3, completions);
  EXPECT_EQ(2, manager->GetCurrentScreenId());
  EXPECT_EQ((std::vector<uint16_t>{1}), manager->GetRecentScreens(5));
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(std::string::npos, Messages().back().find("Requested screen does not exist in current visualization"));
}

// Project screen containers carry the scripts: the leave script of the
// screen left runs before the enter script of the new one, and a failing
// enter script leaves no input lock behind.
class ScreenManagerScriptTest : public ScreenManagerTest {
 protected:
  // Replaces the base SetUp without calling it, as the files go to cenv, and starts the manager
  // itself, so these tests must not call Start. Screen 1 gets enter script 11 and leave script 21,
  // screen 2 gets 12 and 22.
  void SetUp() override {
    CGUITimer::Instance().SetClock([] { return g_now; });
    for (uint16_t id : {1, 2}) {
      Fixtures::ScreenSpec s;
      s.kind = 5;
      s.name = "scripted" + std::to_string(id);
      s.enterScript = uint16_t(10 + id);
      s.leaveScript = uint16_t(20 + id);
      cenv.WriteScreen(id, Fixtures::BuildScreenFile(s));
    }
    menv.animations = false;
    ManagerFixture::Start(cenv, menv, 1);
  }
  ContainerEnvironment cenv;
};

TEST_F(ScreenManagerScriptTest, LeaveThenEnterScriptsRun) {
  // menv accepts only the indexes set here. Enter script 11 of the start screen is therefore not
  // run, and the list holds just 21 and 12 from the change.
  menv.enterScript = 12;
  menv.leaveScript = 21;
  ASSERT_TRUE(manager->ShowStartScreen());
  ASSERT_TRUE(manager->ChangeScreen(2, 0, false, false));
  EXPECT_EQ((std::vector<uint16_t>{21, 12}), menv.scriptsRun);
  EXPECT_EQ(0, menv.locks);
  // Without scripts: none runs.
  menv.scriptsRun.clear();
  // Makes enter script 11 of screen 1 valid, so that the empty list below is due to the third
  // argument, true, and not to an unknown index.
  menv.enterScript = 11;
  ASSERT_TRUE(manager->ChangeScreen(1, 0, true, false));
  EXPECT_TRUE(menv.scriptsRun.empty());
}

TEST_F(ScreenManagerScriptTest, AFailingEnterScriptReleasesTheInputLock) {
  menv.enterScript = 11;
  // RunEventScript notes the index and then throws. The exception leaves ShowStartScreen, and the
  // lock count must be back at 0 all the same.
  menv.scriptThrows = true;
  EXPECT_THROW(manager->ShowStartScreen(), std::runtime_error);
  EXPECT_EQ(0, menv.locks);
}
