// The platform's gestures: only a window that asked for them gets gesture
// messages, and the wheel becomes a scroll gesture followed by its end.
#include "platform/guikit/GUIDisplay.h"
#include "platform/guikit/GUIGesture.h"
#include "platform/guikit/GUIMessageQueue.h"
#include "platform/guikit/GUIWindowTable.h"
#include "platform/wince/LastError.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace guikit;

namespace {

// Drives gestures through the window's own path: Wheel builds an SDL event for it, Translate turns
// that into messages on the shared queue, and NextGesture takes them off one at a time. A test has
// to call EnableGestures first, or Translate returns false and nothing is queued. The window is
// destroyed and the queue reset afterwards, so no gesture is left for the next test.
class GuiKitGesture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(GUIDisplay::Instance().Open());
    window = GUIWindowTable::Instance().CreateWindow("gesture-test", "gesture test", true, 0, 0, 64, 48, nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    GUIWindowTable::Instance().DestroyWindow(window);
    GUIMessageQueue::Instance().Reset();
  }
  // The next gesture message of the window, its record copied.
  bool NextGesture(GestureInfo& info) {
    Msg msg;
    // The filter's lower and upper bounds are both MSG_GESTURE, so other messages of the window
    // stay queued. When none is found, info keeps what it held.
    if (!GUIMessageQueue::Instance().PeekMessage(msg, window, MSG_GESTURE, MSG_GESTURE, true)) return false;
    info = *reinterpret_cast<const GestureInfo*>(msg.lParam);
    return true;
  }
  SDL_Event Wheel(int x, int y) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = SDL_GetWindowID(GUIWindowTable::Instance().GetSDLWindow(window));
    event.wheel.x = x;
    event.wheel.y = y;
    return event;
  }
  HWND window = nullptr;
};

TEST_F(GuiKitGesture, OnlyWindowsThatAskGetGestures) {
  GestureInfo info;
  info.id = GID_SCROLL;
  EXPECT_FALSE(PostGesture(window, info));
  EXPECT_FALSE(GUIDisplay::Instance().Translate(Wheel(0, 1)));
  // The failed read leaves info alone, so it still carries GID_SCROLL for the post further down.
  EXPECT_FALSE(NextGesture(info));
  ASSERT_TRUE(EnableGestures(window, TGF_GID_ALL, 1));
  EXPECT_TRUE(AreGesturesEnabled(window));
  EXPECT_TRUE(PostGesture(window, info));
  EXPECT_TRUE(NextGesture(info));
  EXPECT_TRUE(EnableGestures(window, 0, 1));
  EXPECT_FALSE(AreGesturesEnabled(window));
  // A window that does not exist cannot ask.
  EXPECT_FALSE(EnableGestures(reinterpret_cast<HWND>(0x7654), TGF_GID_ALL, 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(GuiKitGesture, WheelScrollsAndEnds) {
  ASSERT_TRUE(EnableGestures(window, TGF_GID_ALL, 1));
  const struct {
    int x, y;
    ScrollDirection direction;
    int16_t amount;
  } cases[] = {{0, 2, kScrollUp, 2}, {0, -1, kScrollDown, -1}, {3, 0, kScrollRight, 3}, {-1, 0, kScrollLeft, -1}};
  for (const auto& c : cases) {
    ASSERT_TRUE(GUIDisplay::Instance().Translate(Wheel(c.x, c.y)));
    GestureInfo scroll, end;
    ASSERT_TRUE(NextGesture(scroll));
    // One wheel event queues two messages; both are taken, so the next case starts with its own
    // scroll.
    ASSERT_TRUE(NextGesture(end));
    EXPECT_EQ(scroll.id, GID_SCROLL);
    EXPECT_EQ(scroll.arguments, ScrollArguments(c.direction, c.amount));
    EXPECT_EQ((scroll.arguments >> 48) & 0xF, c.direction);
    // The amount sits in bits 32 to 47, below the direction. For one step down it is -1, stored as
    // 0xFFFF, and the cast to 16 signed bits gives -1 back.
    EXPECT_EQ(static_cast<int16_t>(scroll.arguments >> 32), c.amount);
    EXPECT_EQ(end.id, GID_END);
  }
  // No wheel movement, no gesture.
  EXPECT_FALSE(GUIDisplay::Instance().Translate(Wheel(0, 0)));
}

}  // namespace
