// The server of the display ends while a call of the graphics library is
// under way on it: the call is left at once instead of going on with the
// replies that never came (the library then used them and crashed), the
// loss is known, and the thread goes on to end the program in order.
#include "platform/guikit/DisplayWatch.h"
#include "platform/wince/DisplayLoss.h"

#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <unistd.h>

// Last: Xlib's macros (None, Bool) clash with names of the test framework.
#include <X11/Xlib.h>

namespace {

// The exit code of the child when everything held.
constexpr int kHeld = 42;

TEST(GuiKitDisplayLoss, ABreakFoundInsideAGuardedCallLeavesTheCall) {
  if (!Fixtures::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A child of its own: the loss is for the whole process.
  EXPECT_EXIT(
      {
        Fixtures::VirtualDisplay display;
        Display* connection = display.Ok() ? XOpenDisplay(display.Name().c_str()) : nullptr;
        if (!connection) ::_exit(1);
        guikit::DisplayWatch::Adopt(connection);
        display.KillServer();
        bool after = false;
        const bool kept = guikit::DisplayWatch::Guarded([&] {
          XSync(connection, 0);
          after = true;
        });
        bool again = false;
        guikit::DisplayWatch::Guarded([&] { again = true; });
        ::_exit(!kept && !after && !again && wince::IsDisplayLost() ? kHeld : 2);
      },
      ::testing::ExitedWithCode(kHeld), "Display lost: the connection to the X server broke");
}

}  // namespace
