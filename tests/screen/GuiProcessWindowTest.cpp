// The process window's procedure, the touch-lock message and the gestures.
#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGfxWrap.h"
#include "platform/guikit/GUIMessageQueue.h"
#include "platform/guikit/GUIWindowTable.h"
#include "screen/WindowCreator.h"
#include "screen/WindowState.h"

#include <gtest/gtest.h>

using namespace guikit;

namespace {

class Locks : public Wnd::TouchLockTarget {
 public:
  void SetTouchLock(bool on) { calls.push_back(on ? "lock" : "unlock"); }
  void SetTouchLockEx(bool on) { calls.push_back(on ? "lockEx" : "unlockEx"); }
  std::vector<std::string> calls;
};

class Gestures : public Wnd::GestureSink {
 public:
  Gesture& Current() override { return gesture; }
  void SetGestureActive(bool on, int32_t x, int32_t y) override {
    gesture.active = on;
    lastX = x, lastY = y;
  }
  bool IsGestureActive() override { return gesture.active; }
  Gesture gesture;
  int32_t lastX = 0, lastY = 0;
};

class GuiProcessWindow : public ::testing::Test {
 protected:
  void SetUp() override { queue.Reset(); }
  void TearDown() override {
    Wnd::WindowState::Destroy();
    queue.Reset();
  }
  LRESULT Send(HWND w, UINT m, WPARAM wp = 0, LPARAM lp = 0) { return Wnd::ProcessWindowProc(w, m, wp, lp); }
  bool Next(Msg& m) { return queue.PeekMessage(m, nullptr, 0, 0, true); }

  GUIMessageQueue& queue = GUIMessageQueue::Instance();
  Locks locks;
  Gestures gestures;
};

TEST_F(GuiProcessWindow, CloseEndsTheRuntimeExceptInTheWebVisualisation) {
  int shutdowns = 0;
  {
    std::shared_ptr<Wnd::Window> w = Wnd::CreateWebWindow("c", 100, 100, &locks, &gestures);
    Wnd::WindowState::Instance().shutdown = [&] { ++shutdowns; };
    Send(w->GetHandle(), MSG_CLOSE);
    EXPECT_EQ(shutdowns, 0);
    EXPECT_EQ(GUIWindowTable::Instance().GetWindowText(w->GetHandle()), "Kaveno KVB");
    Wnd::WindowState::Destroy();
  }
  std::shared_ptr<Wnd::Window> daemon = Wnd::CreateWindowWithGesturesAndTray("c", "t", &locks, &gestures);
  Wnd::WindowState::Instance().shutdown = [&] { ++shutdowns; };
  EXPECT_EQ(daemon->GetWidth(), 1);
  Send(daemon->GetHandle(), MSG_CLOSE);
  EXPECT_EQ(shutdowns, 1);
  // The tray's exit command ends it too.
  Send(daemon->GetHandle(), MSG_COMMAND, Wnd::kExitCommand);
  EXPECT_EQ(shutdowns, 2);
}

TEST_F(GuiProcessWindow, ExitCommandWithoutTrayGoesToTheDefaultProcedure) {
  std::shared_ptr<Wnd::Window> w = Wnd::CreateWebWindow("c", 10, 10, &locks, &gestures);
  int shutdowns = 0;
  Wnd::WindowState::Instance().shutdown = [&] { ++shutdowns; };
  EXPECT_EQ(Send(w->GetHandle(), MSG_COMMAND, Wnd::kExitCommand), 0);
  EXPECT_EQ(shutdowns, 0);
}

TEST_F(GuiProcessWindow, DesktopInFrontEndsTheMessageLoop) {
  std::shared_ptr<Wnd::Window> w = Wnd::CreateWebWindow("c", 10, 10, &locks, &gestures);
  GUIWindowTable& windows = GUIWindowTable::Instance();
  HWND desktop = windows.CreateWindow("shell", "Desktop", false, 0, 0, 1, 1, nullptr);
  HWND other = windows.CreateWindow("shell", "Desktop 2", false, 0, 0, 1, 1, nullptr);
  Wnd::WindowPosition pos{w->GetHandle(), other};
  Send(w->GetHandle(), Wnd::MSG_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  Msg m;
  EXPECT_FALSE(Next(m));
  pos.insertAfter = desktop;
  Send(w->GetHandle(), Wnd::MSG_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  ASSERT_TRUE(Next(m));
  EXPECT_EQ(m.message, MSG_DESTROY);
  // Destroy posts the quit message.
  Send(w->GetHandle(), MSG_DESTROY);
  ASSERT_TRUE(Next(m));
  EXPECT_EQ(m.message, MSG_QUIT);
  windows.DestroyWindow(desktop);
  windows.DestroyWindow(other);
}

TEST_F(GuiProcessWindow, TouchLockCodes) {
  std::shared_ptr<Wnd::Window> w = Wnd::CreateWebWindow("c", 10, 10, &locks, &gestures);
  UINT id = queue.RegisterWindowMessage("WM_TOUCHLOCK_EVENT{FC6463E7-088A-41d0-B33A-126C6029DAB2}");
  for (int code : {0, 1, 2, 6, 255}) Send(w->GetHandle(), id, static_cast<WPARAM>(code) << 8);
  EXPECT_TRUE(locks.calls.empty());
  Send(w->GetHandle(), id, 5 << 8);
  Send(w->GetHandle(), id, 4 << 8);
  Send(w->GetHandle(), id, 3 << 8);
  EXPECT_EQ(locks.calls, (std::vector<std::string>{"lock", "lockEx", "unlock", "unlockEx"}));
}

TEST_F(GuiProcessWindow, PanAndScrollGesturesNotifyTheModel) {
  std::shared_ptr<Wnd::Window> w = Wnd::CreateWebWindow("c", 10, 10, &locks, &gestures);
  UINT notify = queue.RegisterWindowMessage("TouchGestureMessage");
  Wnd::GestureInfo pan;
  pan.id = Wnd::GID_PAN;
  pan.x = 30, pan.y = 40;
  pan.arguments = static_cast<uint64_t>(100) << 32;
  EXPECT_EQ(Send(w->GetHandle(), MSG_GESTURE, 0, reinterpret_cast<LPARAM>(&pan)), 0);
  EXPECT_EQ(gestures.gesture.kind, 1);
  EXPECT_EQ(gestures.gesture.distance, 50);
  EXPECT_TRUE(gestures.gesture.active);
  EXPECT_EQ(gestures.lastX, eC_FromInt(30));
  Msg m;
  ASSERT_TRUE(Next(m));
  EXPECT_EQ(m.message, notify);
  // The model's gesture event points to the record the listeners read: a
  // two-finger pan is their pinch with the fingers' distance.
  const auto* record = reinterpret_cast<const guikit::TouchGestureRecord*>(m.lParam);
  ASSERT_EQ(record, &gestures.gesture);
  EXPECT_EQ(record->kind, guikit::TouchGestureRecord::kPinch);
  EXPECT_EQ(record->distance, 50);

  Wnd::GestureInfo scroll;
  scroll.id = Wnd::GID_SCROLL;
  scroll.arguments = static_cast<uint64_t>((5u << 16) | 0xFFFEu) << 32;
  Send(w->GetHandle(), MSG_GESTURE, 0, reinterpret_cast<LPARAM>(&scroll));
  EXPECT_EQ(gestures.gesture.kind, 2);
  EXPECT_EQ(gestures.gesture.direction, 0);
  EXPECT_EQ(gestures.gesture.amount, -2);
  ASSERT_TRUE(Next(m));
  EXPECT_EQ(m.message, notify);

  // An inertia pan ends the active gesture and posts nothing.
  pan.flags = 2;
  Send(w->GetHandle(), MSG_GESTURE, 0, reinterpret_cast<LPARAM>(&pan));
  EXPECT_FALSE(gestures.gesture.active);
  EXPECT_FALSE(Next(m));
}

TEST_F(GuiProcessWindow, PlainWindowsHaveNoStateOrHandlers) {
  int shutdowns = 0;
  Wnd::WindowState::Instance().shutdown = [&] { ++shutdowns; };
  std::shared_ptr<Wnd::Window> plain = Wnd::CreatePlainWindow("plain", "p", 10, 10, false, false);
  // Close goes to the default procedure, which destroys the window.
  queue.PostMessage(plain->GetHandle(), MSG_CLOSE, 0, 0);
  Msg m;
  ASSERT_TRUE(queue.PeekMessage(m, plain->GetHandle(), 0, 0, true));
  queue.DispatchMessage(m);
  EXPECT_FALSE(GUIWindowTable::Instance().IsWindow(plain->GetHandle()));
  EXPECT_EQ(shutdowns, 0);
  // In a web process the further window's close ends the runtime.
  std::shared_ptr<Wnd::Window> web = Wnd::CreatePlainWindow("plain", "w", 10, 10, false, true);
  web->Close();
  EXPECT_EQ(shutdowns, 1);
  // A shown window prepares the description of the control windows.
  EXPECT_EQ(std::u16string(Wnd::ControlWindowClass().lpszClassName), u"ControlWindow");
  EXPECT_EQ(Wnd::ControlWindowClass().style, 0x0Bu);
}

TEST_F(GuiProcessWindow, PaintingInvalidatesOnlyOnceTheKitRuns) {
  std::shared_ptr<Wnd::Window> w = Wnd::CreateWebWindow("c", 10, 10, &locks, &gestures);
  CGfxWrap gfx(100, 50);
  CGUI gui(0, 0, eC_FromInt(100), eC_FromInt(50));
  gfx.ResetInvalidation();
  Send(w->GetHandle(), MSG_PAINT);
  EXPECT_FALSE(gfx.IsInvalidated());
  gui.RunOnce();
  Send(w->GetHandle(), MSG_PAINT);
  EXPECT_EQ(gfx.GetInvalidatedRect(), CGUIRect(0, 0, eC_FromInt(100), eC_FromInt(50)));
}

TEST_F(GuiProcessWindow, MovesAreForwardedToFollowers) {
  std::shared_ptr<Wnd::Window> w = Wnd::CreateWebWindow("c", 10, 10, &locks, &gestures);
  HWND follower = GUIWindowTable::Instance().CreateWindow("f", "f", false, 0, 0, 1, 1, nullptr);
  Wnd::WindowState::Instance().followers.push_back(follower);
  Send(w->GetHandle(), MSG_MOVE, 0, MakePointParam(3, 4));
  Msg m;
  ASSERT_TRUE(Next(m));
  EXPECT_EQ(m.hwnd, follower);
  EXPECT_EQ(m.lParam, MakePointParam(3, 4));
  GUIWindowTable::Instance().DestroyWindow(follower);
}

}  // namespace
