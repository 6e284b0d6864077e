// The GUI models' main-loop step: waits, mouse-move filter, input lock,
// backlight wake-up and touch gestures.
#include "GuiTestFakes.h"

#include "render/ModelGUI.h"
#include "render/ModelNoGUI.h"
#include "render/ModelWeb.h"
#include "platform/guikit/CGfxWrap.h"
#include "platform/guikit/GUIGesture.h"
#include "utility/WorkQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace guikit;

namespace {

class TestModelGUI : public Ux::ModelGUI {
 public:
  using ModelGUI::ModelGUI;
  bool Wait(Msg& msg, uint32_t wait) { return BlockingWait(msg, wait); }
};

class TestModelNoGUI : public Ux::ModelNoGUI {
 public:
  using ModelNoGUI::ModelNoGUI;
  bool Wait(Msg& msg, uint32_t wait) { return KitBlockingWait(msg, wait); }
};

class GuiModel : public ::testing::Test {
 protected:
  void SetUp() override { GUIMessageQueue::Instance().Reset(); }
  void TearDown() override { GUIMessageQueue::Instance().Reset(); }
  void Post(UINT message, int x = 5, int y = 5, WPARAM w = 0) {
    GUIMessageQueue::Instance().PostMessage(window->GetHandle(), message, w, MakePointParam(x, y));
  }
  std::shared_ptr<GuiFakeWindow> window = std::make_shared<GuiFakeWindow>();
  GuiFakeServices services;
};

TEST_F(GuiModel, ConstructionHandsTheWindowToTheWorkQueueAndBecomesTheInputMedium) {
  Ux::ModelGUI model(window, services);
  EXPECT_EQ(services.workWindow, window->GetHandle());
  EXPECT_EQ(CGUIInputWindows::GetCurrent(), &model);
  {
    Ux::ModelWeb second(window, services);
    EXPECT_EQ(CGUIInputWindows::GetCurrent(), &model);
  }
}

// The display and the web model ask the platform for gestures on their
// window; the display model logs when it cannot.
TEST_F(GuiModel, DisplayAndWebModelsAskForGestures) {
  auto other = std::make_shared<GuiFakeWindow>();
  {
    Ux::ModelNoGUI daemon(other, services);
    EXPECT_FALSE(AreGesturesEnabled(other->GetHandle()));
    Ux::ModelWeb web(other, services);
    EXPECT_TRUE(AreGesturesEnabled(other->GetHandle()));
  }
  struct LoggingServices : GuiFakeServices {
    void Log(int level, const char* channel, const std::string& text) override {
      lines.push_back(std::to_string(level) + " " + channel + " " + text);
    }
    std::vector<std::string> lines;
  } logging;
  Ux::ModelGUI model(window, logging);
  EXPECT_TRUE(AreGesturesEnabled(window->GetHandle()));
  EXPECT_TRUE(logging.lines.empty());
  // A window that is gone cannot take gestures.
  auto gone = std::make_shared<GuiFakeWindow>();
  GUIWindowTable::Instance().DestroyWindow(gone->GetHandle());
  Ux::ModelGUI late(gone, logging);
  EXPECT_EQ(logging.lines, std::vector<std::string>{"4 ModelGUI enable gestures error: 1400\n"});
}

TEST_F(GuiModel, BlockingWaitSleepsBlocksOrPeeksByTheWait) {
  TestModelGUI gui(window, services);
  TestModelNoGUI kit(window, services);
  struct Case {
    uint32_t wait;
    bool guiSleeps, kitSleeps;
  };
  for (const Case& c : {Case{19, false, false}, Case{20, true, false}, Case{21, true, true}, Case{50, true, true}}) {
    Msg msg;
    services.sleeps.clear();
    DWORD start = GUIMessageQueue::GetTickCount();
    EXPECT_FALSE(gui.Wait(msg, c.wait)) << c.wait;
    EXPECT_EQ(services.sleeps == std::vector<uint32_t>{10}, c.guiSleeps) << c.wait;
    services.sleeps.clear();
    EXPECT_FALSE(kit.Wait(msg, c.wait)) << c.wait;
    EXPECT_EQ(services.sleeps == std::vector<uint32_t>{10}, c.kitSleeps) << c.wait;
    // Nothing blocks up to 50 ms (the sleeps are recorded, not slept).
    EXPECT_LT(GUIMessageQueue::GetTickCount() - start, 40u) << c.wait;
  }
  // From 51 ms on, timer 666 ends the blocking wait.
  Msg msg;
  DWORD start = GUIMessageQueue::GetTickCount();
  ASSERT_TRUE(gui.Wait(msg, 51));
  EXPECT_GE(GUIMessageQueue::GetTickCount() - start, 45u);
  EXPECT_EQ(msg.message, MSG_TIMER);
  EXPECT_EQ(msg.wParam, 666u);
}

TEST_F(GuiModel, WebModelNeverWaitsLongerThan25Milliseconds) {
  Ux::ModelWeb model(window, services);
  Msg msg;
  services.now += 10000;
  DWORD start = GUIMessageQueue::GetTickCount();
  EXPECT_FALSE(model.WaitForMessage(msg, 1000));
  EXPECT_LT(GUIMessageQueue::GetTickCount() - start, 500u);
  EXPECT_EQ(services.sleeps, (std::vector<uint32_t>{10}));
  EXPECT_EQ(services.work, 1);
  EXPECT_EQ(services.seconds, 1);
  EXPECT_EQ(services.tenSeconds, 0);
}

TEST_F(GuiModel, FirstBlockingWaitUsesOneHundredMilliseconds) {
  Ux::ModelGUI model(window, services);
  EXPECT_EQ(model.GetStoredWait(), 100u);
  Msg msg;
  DWORD start = GUIMessageQueue::GetTickCount();
  ASSERT_TRUE(model.WaitForMessage(msg, 1000));
  DWORD took = GUIMessageQueue::GetTickCount() - start;
  EXPECT_GE(took, 90u);
  EXPECT_LT(took, 900u);
  EXPECT_EQ(msg.wParam, 666u);
  // After an idle pass the kit's wait is used; while loading goes on, 10 ms.
  EXPECT_EQ(model.GetStoredWait(), 1000u);
  services.loading = true;
  Post(MSG_NULL);
  model.WaitForMessage(msg, 1000);
  EXPECT_EQ(model.GetStoredWait(), 1000u);  // a real message leaves it
  GUIMessageQueue::Instance().SetTimer(window->GetHandle(), 5, 0, nullptr);
  model.WaitForMessage(msg, 1000);
  EXPECT_EQ(model.GetStoredWait(), 10u);
}

// A work item that changes the screen (a value from the PLC) is drawn at
// once: the step does not block for the stored wait then.
TEST_F(GuiModel, WorkThatInvalidatesEndsTheStepWithoutBlocking) {
  CGfxWrap gfx(100, 100);
  Ux::ModelGUI model(window, services);
  ASSERT_EQ(model.GetStoredWait(), 100u);
  services.onWork = [&gfx] { gfx.InvalidateRect(CGUIRect(0, 0, eC_FromInt(10), eC_FromInt(10))); };
  Msg msg;
  DWORD start = GUIMessageQueue::GetTickCount();
  EXPECT_FALSE(model.WaitForMessage(msg, 100));
  EXPECT_LT(GUIMessageQueue::GetTickCount() - start, 50u);
  // Without anything to draw it blocks as before.
  services.onWork = nullptr;
  gfx.ResetInvalidation();
  start = GUIMessageQueue::GetTickCount();
  ASSERT_TRUE(model.WaitForMessage(msg, 100));
  EXPECT_GE(GUIMessageQueue::GetTickCount() - start, 90u);
  EXPECT_EQ(msg.wParam, 666u);
}

TEST_F(GuiModel, EachStepDrainsTheWorkQueueAndRunsTheTickers) {
  Ux::ModelGUI model(window, services);
  Msg msg;
  Post(MSG_KEYDOWN);
  services.now += 10000;
  model.WaitForMessage(msg, 0);
  EXPECT_EQ(services.work, 1);
  EXPECT_EQ(services.seconds, 1);
  EXPECT_EQ(services.fiveSeconds, 1);
  EXPECT_EQ(services.tenSeconds, 1);
  Post(MSG_KEYDOWN);
  services.now += 999;
  model.WaitForMessage(msg, 0);
  EXPECT_EQ(services.work, 2);
  EXPECT_EQ(services.seconds, 1);
  // The one-second tick keeps its phase.
  Post(MSG_KEYDOWN);
  services.now += 1;
  model.WaitForMessage(msg, 0);
  EXPECT_EQ(services.seconds, 2);
}

TEST_F(GuiModel, PeriodicServiceRunsByItsCycleAndShortensTheWait) {
  services.cycle = 30;
  Ux::ModelGUI model(window, services);
  Msg msg;
  Post(MSG_KEYDOWN);
  services.now += 30;
  model.WaitForMessage(msg, 500);
  EXPECT_EQ(services.cycles, 1);
  Post(MSG_KEYDOWN);
  services.now += 29;
  model.WaitForMessage(msg, 500);
  EXPECT_EQ(services.cycles, 1);
}

TEST_F(GuiModel, MouseMovesCloserThanFiftyMillisecondsAreDropped) {
  Ux::ModelGUI model(window, services);
  Msg msg;
  struct Step {
    UINT message;
    uint32_t advance;
    bool passes;
  };
  const Step steps[] = {
      {MSG_MOUSEMOVE, 0, true},  {MSG_MOUSEMOVE, 49, false}, {MSG_MOUSEMOVE, 1, true},
      {MSG_MOUSEMOVE, 50, true}, {MSG_LBUTTONDOWN, 1, true}, {MSG_MOUSEMOVE, 1, true},
  };
  for (const Step& s : steps) {
    services.now += s.advance;
    services.sleeps.clear();
    Post(s.message);
    EXPECT_EQ(model.WaitForMessage(msg, 0), s.passes) << s.message << " +" << s.advance;
    bool slept25 = !services.sleeps.empty() && services.sleeps.back() == 25;
    EXPECT_EQ(slept25, !s.passes);
  }
}

TEST_F(GuiModel, LockedModelThrowsAwayMouseInputAndSkipsHousekeeping) {
  Ux::ModelGUI model(window, services);
  model.Lock();
  model.Lock();
  EXPECT_FALSE(GUIWindowTable::Instance().IsWindowEnabled(window->GetHandle()));
  Post(MSG_LBUTTONDOWN);
  Post(MSG_LBUTTONUP);
  Post(MSG_KEYDOWN);
  Msg msg;
  ASSERT_TRUE(model.WaitForMessage(msg, 0));
  EXPECT_EQ(msg.message, MSG_KEYDOWN);
  EXPECT_EQ(services.work, 0);
  // Clicks queued while locked are gone after the last unlock.
  Post(MSG_LBUTTONDOWN);
  model.Unlock();
  EXPECT_FALSE(GUIWindowTable::Instance().IsWindowEnabled(window->GetHandle()) == false);
  EXPECT_EQ(model.GetLockCount(), 1u);
  Msg peek;
  EXPECT_TRUE(GUIMessageQueue::Instance().PeekMessage(peek, nullptr, 0, 0, false));
  services.now += 5;
  usleep(2000);
  model.Unlock();
  EXPECT_EQ(model.GetLockCount(), 0u);
  EXPECT_FALSE(GUIMessageQueue::Instance().PeekMessage(peek, nullptr, 0, 0, false));
  model.Unlock();
  EXPECT_EQ(model.GetLockCount(), 0u);
}

// A post to the work queue ends the step's wait with the queue's wake
// timer: what was posted meanwhile runs in that same step, so that the kit
// draws its change in the pass that follows instead of one step later. Any
// other message leaves the queue to the next step, and while a work item of
// the step holds the input lock nothing more runs.
TEST_F(GuiModel, AWakeOfTheWorkQueueRunsItsWorkInTheSameStep) {
  using KPN::Utility::WorkQueue;
  struct Case {
    const char* model;
    std::function<std::unique_ptr<Ux::ModelBase>()> make;
  };
  const std::vector<Case> cases = {
      {"display", [&] { return std::unique_ptr<Ux::ModelBase>(new Ux::ModelGUI(window, services)); }},
      {"daemon", [&] { return std::unique_ptr<Ux::ModelBase>(new Ux::ModelNoGUI(window, services)); }},
      {"web", [&] { return std::unique_ptr<Ux::ModelBase>(new Ux::ModelWeb(window, services)); }},
  };
  const HWND handle = window->GetHandle();
  const auto wake = [handle] {
    GUIMessageQueue::Instance().SetTimer(handle, WorkQueue::kWakeTimerId, 0, &WorkQueue::TimerProc);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    GUIMessageQueue::Instance().Reset();
    services.work = 0;
    services.onWork = nullptr;
    std::unique_ptr<Ux::ModelBase> model = c.make();
    Msg msg;
    wake();
    ASSERT_TRUE(model->WaitForMessage(msg, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(MSG_TIMER));
    EXPECT_EQ(msg.wParam, WorkQueue::kWakeTimerId);
    EXPECT_EQ(services.work, 2);
    GUIMessageQueue::Instance().KillTimer(handle, WorkQueue::kWakeTimerId);

    Post(MSG_KEYDOWN);
    ASSERT_TRUE(model->WaitForMessage(msg, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(MSG_KEYDOWN));
    EXPECT_EQ(services.work, 3);

    Ux::ModelBase* locked = model.get();
    services.onWork = [locked] { locked->Lock(); };
    wake();
    ASSERT_TRUE(model->WaitForMessage(msg, 0));
    EXPECT_EQ(msg.wParam, WorkQueue::kWakeTimerId);
    EXPECT_EQ(services.work, 4);
    services.onWork = nullptr;
    model->Unlock();
    GUIMessageQueue::Instance().KillTimer(handle, WorkQueue::kWakeTimerId);
  }
}

TEST_F(GuiModel, TouchWhileTheBacklightIsOffOnlyWakesIt) {
  Ux::ModelGUI model(window, services);
  services.backlightOff = true;
  Post(MSG_LBUTTONDOWN, 7, 8, MK_LBUTTON);
  EXPECT_EQ(model.GetEvent(0), nullptr);
  EXPECT_EQ(services.backlightOn, 1);
  EXPECT_TRUE(services.touch.empty());
  Post(MSG_LBUTTONUP, 7, 8);
  std::unique_ptr<CGUIEvent> up(model.GetEvent(0));
  ASSERT_TRUE(up);
  EXPECT_EQ(up->GetType(), ET_LBUTTONUP);
  EXPECT_EQ(services.touch.back(), (std::vector<int>{-1, -1}));
}

TEST_F(GuiModel, GestureMessageBecomesAGestureEvent) {
  Ux::ModelGUI model(window, services);
  UINT gesture = GUIMessageQueue::Instance().RegisterWindowMessage("TouchGestureMessage");
  GUIMessageQueue::Instance().PostMessage(window->GetHandle(), gesture, 0, 1234);
  std::unique_ptr<CGUIEvent> event(model.GetEvent(0));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->GetType(), ET_GESTURE);
  EXPECT_EQ(event->GetValue(), 1234);
}

class GuiGestures : public GuiModel {
 protected:
  // What the kit does for a press and a release.
  std::unique_ptr<CGUIEvent> Press(int x, int y) {
    kit.LeftButtonPressed() = true;
    kit.PressX() = x;
    kit.PressY() = y;
    CGUIEvent* e = new CGUIMouseEvent(ET_LBUTTONDOWN, 0, x, y, true, false);
    recognizer.Filter(e);
    recognizer.Synthesize(e);
    return std::unique_ptr<CGUIEvent>(e);
  }
  std::unique_ptr<CGUIEvent> Release(int x, int y) {
    kit.LeftButtonPressed() = false;
    CGUIEvent* e = new CGUIMouseEvent(ET_LBUTTONUP, 0, x, y, false, false);
    recognizer.Filter(e);
    recognizer.Synthesize(e);
    return std::unique_ptr<CGUIEvent>(e);
  }
  std::unique_ptr<CGUIEvent> Idle() {
    CGUIEvent* e = nullptr;
    recognizer.Filter(e);
    recognizer.Synthesize(e);
    return std::unique_ptr<CGUIEvent>(e);
  }
  CGUIInputWindows kit{nullptr};
  Ux::GestureRecognizer recognizer{kit, services};
};

TEST_F(GuiGestures, HeldPressYieldsExactlyOneHoldEvent) {
  EXPECT_EQ(Press(10, 10)->GetType(), ET_LBUTTONDOWN);
  services.now += 499;
  EXPECT_FALSE(Idle());
  services.now += 1;
  std::unique_ptr<CGUIEvent> hold = Idle();
  ASSERT_TRUE(hold);
  EXPECT_EQ(hold->GetType(), ET_LBUTTONHOLD);
  services.now += 500;
  EXPECT_FALSE(Idle());
}

TEST_F(GuiGestures, MovedPressYieldsNoHold) {
  Press(10, 10);
  CGUIEvent* move = new CGUIMouseEvent(ET_MOUSEMOVE_DOWN, 0, 40, 10, true, false);
  recognizer.Filter(move);
  delete move;
  services.now += 600;
  EXPECT_FALSE(Idle());
}

TEST_F(GuiGestures, QuickSecondPressNearTheFirstIsADoubleClick) {
  Press(10, 10);
  services.now += 100;
  Release(10, 10);
  services.now += 100;
  std::unique_ptr<CGUIEvent> second = Press(15, 12);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetType(), ET_LBUTTONDBLCLK);
  // Slow or far second presses stay presses.
  Release(15, 12);
  services.now += 600;
  std::unique_ptr<CGUIEvent> slow = Press(15, 12);
  ASSERT_TRUE(slow);
  EXPECT_EQ(slow->GetType(), ET_LBUTTONDOWN);
  Release(15, 12);
  services.now += 100;
  std::unique_ptr<CGUIEvent> far = Press(60, 12);
  ASSERT_TRUE(far);
  EXPECT_EQ(far->GetType(), ET_LBUTTONDOWN);
}

// A touch elsewhere soon after a click is a press of its own, whenever it
// comes within the double-click time (also at its very end, and beyond the
// hold time of the first touch): never taken for a hold of the first, and
// held, it holds after its own hold time.
TEST_F(GuiGestures, ASecondTouchElsewhereSoonAfterAClickIsAPressAndHoldsOnItsOwnTime) {
  for (uint32_t gap : {100u, 300u, 499u, 500u}) {
    SCOPED_TRACE(gap);
    services.now += 5000;
    Press(10, 10);
    services.now += 50;
    Release(10, 10);
    services.now += gap - 50;
    std::unique_ptr<CGUIEvent> second = Press(200, 150);
    EXPECT_TRUE(second && second->GetType() == ET_LBUTTONDOWN);
    services.now += 499;
    EXPECT_FALSE(Idle());
    services.now += 1;
    std::unique_ptr<CGUIEvent> hold = Idle();
    EXPECT_TRUE(hold && hold->GetType() == ET_LBUTTONHOLD);
    Release(200, 150);
  }
}

// A release that never reached the model (a touch let go while the input
// was locked) must not cost the next press: it reaches its control, and
// holds only after its own hold time.
TEST_F(GuiGestures, ASecondPressWithoutAReleaseIsAPressOfItsOwn) {
  EXPECT_TRUE(Press(10, 10));
  services.now += 450;
  std::unique_ptr<CGUIEvent> second = Press(200, 150);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetType(), ET_LBUTTONDOWN);
  EXPECT_GE(services.activity, 2);
  services.now += 499;
  EXPECT_FALSE(Idle());
  services.now += 1;
  std::unique_ptr<CGUIEvent> hold = Idle();
  EXPECT_TRUE(hold && hold->GetType() == ET_LBUTTONHOLD);
}

// The same through the models' own input, as the panel's window and a web
// process get it (a browser's pointer arrives as the same messages): after
// a click, a second touch held holds on its own time, in both models.
TEST_F(GuiModel, ATouchHeldAfterAClickHoldsOnItsOwnTimeInEveryModel) {
  struct Case {
    const char* name;
    int x, y;
    uint32_t gap;  // from the click's release to the second touch
  };
  const Case cases[] = {
      {"elsewhere, soon", 200, 150, 100},
      {"elsewhere, at the end of the double-click time", 200, 150, 440},
      {"at the same place, after the double-click time", 12, 11, 700},
  };
  std::vector<std::pair<const char*, std::function<std::unique_ptr<Ux::ModelBase>()>>> models = {
      {"panel", [&] { return std::unique_ptr<Ux::ModelBase>(new Ux::ModelGUI(window, services)); }},
      {"web", [&] { return std::unique_ptr<Ux::ModelBase>(new Ux::ModelWeb(window, services)); }},
  };
  for (auto& made : models) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(made.first) + ": " + c.name);
      GUIMessageQueue::Instance().Reset();
      std::unique_ptr<Ux::ModelBase> model = made.second();
      auto next = [&] { return std::unique_ptr<CGUIEvent>(model->GetEvent(0)); };
      services.now += 5000;
      Post(MSG_LBUTTONDOWN, 10, 10, MK_LBUTTON);
      std::unique_ptr<CGUIEvent> first = next();
      ASSERT_TRUE(first && first->GetType() == ET_LBUTTONDOWN);
      services.now += 60;
      Post(MSG_LBUTTONUP, 10, 10);
      std::unique_ptr<CGUIEvent> up = next();
      ASSERT_TRUE(up && up->GetType() == ET_LBUTTONUP);
      services.now += c.gap;
      Post(MSG_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
      std::unique_ptr<CGUIEvent> second = next();
      ASSERT_TRUE(second && second->GetType() == ET_LBUTTONDOWN);
      services.now += 499;
      std::unique_ptr<CGUIEvent> early = next();
      EXPECT_FALSE(early && early->GetType() == ET_LBUTTONHOLD) << "held early";
      services.now += 1;
      std::unique_ptr<CGUIEvent> hold = next();
      EXPECT_TRUE(hold && hold->GetType() == ET_LBUTTONHOLD);
      Post(MSG_LBUTTONUP, c.x, c.y);
      next();
    }
  }
}

}  // namespace

namespace {

// A press whose screen change takes the input lock, and whose release comes
// while it is held (a browser's click brings both within milliseconds): the
// release is thrown away, but the touch has ended. The next touch elsewhere
// is a press of its own and holds on its own time, in both models.
TEST_F(GuiModel, AReleaseThrownAwayWhileLockedEndsTheTouch) {
  std::vector<std::pair<const char*, std::function<std::unique_ptr<Ux::ModelBase>()>>> models = {
      {"panel", [&] { return std::unique_ptr<Ux::ModelBase>(new Ux::ModelGUI(window, services)); }},
      {"web", [&] { return std::unique_ptr<Ux::ModelBase>(new Ux::ModelWeb(window, services)); }},
  };
  for (auto& made : models) {
    SCOPED_TRACE(made.first);
    GUIMessageQueue::Instance().Reset();
    std::unique_ptr<Ux::ModelBase> model = made.second();
    auto next = [&] { return std::unique_ptr<CGUIEvent>(model->GetEvent(0)); };
    services.now += 5000;
    Post(MSG_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    std::unique_ptr<CGUIEvent> first = next();
    ASSERT_TRUE(first && first->GetType() == ET_LBUTTONDOWN);
    model->Lock();
    services.now += 30;
    Post(MSG_LBUTTONUP, 10, 10);
    EXPECT_FALSE(next());
    model->Unlock();
    services.now += 100;
    Post(MSG_LBUTTONDOWN, 200, 150, MK_LBUTTON);
    std::unique_ptr<CGUIEvent> second = next();
    EXPECT_TRUE(second && second->GetType() == ET_LBUTTONDOWN) << "press lost";
    services.now += 499;
    std::unique_ptr<CGUIEvent> early = next();
    EXPECT_FALSE(early && early->GetType() == ET_LBUTTONHOLD) << "held early";
    services.now += 1;
    std::unique_ptr<CGUIEvent> hold = next();
    EXPECT_TRUE(hold && hold->GetType() == ET_LBUTTONHOLD);
    Post(MSG_LBUTTONUP, 200, 150);
    next();
  }
}

}  // namespace
