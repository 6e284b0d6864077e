/*
 * Checks how message box flags become window styles, what a box does without a display, and that
 * programs start without a shell in between. The display tests steer HasDisplay through
 * environment variables, which stay changed for the rest of the process.
 */
#include "utility/MessageBox.h"
#include "utility/ShellExecute.h"

#include "platform/wince/MessageBox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

using namespace KPN::Utility;
namespace MT = KPN::Utility::System::MT;

// The numeric rows spell out the bits: 0x11 gives 0x40030, which is MB_TOPMOST 0x40000 with
// MB_ICONEXCLAMATION 0x30. The flag 0x04 adds no style, which leaves MB_OK.
TEST(MessageBox, StylesOfTheFlags) {
  struct Case {
    MT::Type flags;
    uint32_t style;
  } cases[] = {
      {MT::None, MB_OK},
      {MT::TopMost | MT::IconExclamation, MB_TOPMOST | MB_ICONEXCLAMATION},
      {MT::Type(0x11), 0x40030},
      {MT::TopMost | MT::IconHand, 0x40010},
      {MT::SetForeground, MB_SETFOREGROUND},
      {MT::Type(0x04), MB_OK},
      {MT::IconError, MB_ICONHAND},
      {MT::IconWarning, MB_ICONEXCLAMATION},
      {MT::IconInformation, MB_ICONASTERISK},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxStyle(c.flags), c.style) << uint32_t(c.flags);
}

TEST(MessageBox, WithoutDisplayItWritesAndReturns) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  ASSERT_FALSE(wince::HasDisplay());
  MessageBoxFunction box = MakeDefaultMessageBox();
  ASSERT_FALSE(box.empty());
  testing::internal::CaptureStderr();
  // The percent signs must come out unchanged, so the text cannot have served as a format string.
  box("Fatal Error", "Something % went %s wrong", MT::TopMost | MT::IconError);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fatal Error: Something % went %s wrong\n");
}

TEST(MessageBox, OffscreenVideoIsNoDisplay) {
  setenv("DISPLAY", ":99", 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EXPECT_FALSE(wince::HasDisplay());
  // DISPLAY is the same for both checks, so the video driver alone turns the answer.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  EXPECT_TRUE(wince::HasDisplay());
}

TEST(ShellExecute, RunsProgramsDirectly) {
  char pattern[] = "/tmp/kvn-shell-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string script = dir + "/make-file";
  {
    std::ofstream out(script);
    out << "#!/bin/sh\n: > \"$1\"\n";
  }
  chmod(script.c_str(), 0755);
  const std::string target = dir + "/made $(not run);x";
  // The script creates the file named by its first argument. The blanks, $( ) and semicolon
  // survive only if the quoted text arrives as one argument.
  EXPECT_TRUE(ShellExecuteOpen(ShellExecuteRequest(script, "\"" + target + "\"", false)));
  // The program runs beside the test, so its file is awaited for up to 400 times 5 ms, about 2
  // seconds.
  for (int i = 0; i < 400 && access(target.c_str(), F_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(access(target.c_str(), F_OK), 0);

  EXPECT_FALSE(ShellExecuteOpen(ShellExecuteRequest(dir + "/missing.pdf", "", false)));
  EXPECT_FALSE(ShellExecuteOpen(ShellExecuteRequest("", "", true)));
  unlink(target.c_str());
  unlink(script.c_str());
  rmdir(dir.c_str());
}
