/*
 * Runs kdx as a child process on its own virtual display and lets a test act on it from outside.
 * SetUp prepares the display, log path and project, and Start then launches the process against
 * them. Input goes through xdotool commands, while results are polled from the debug log, the
 * simulated PLC's record or captured pictures until a deadline passes.
 */
#include "KdxOnDisplay.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace AppTest {

KdxOnDisplay::KdxOnDisplay(const std::string& prefix, bool clicks)
    : KdxDirs(prefix), plc(work), m_prefix(prefix), m_clicks(clicks) {}

void KdxOnDisplay::SetUp() {
  if (!Fixtures::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb missing";
  if (m_clicks && std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  display.reset(new Fixtures::VirtualDisplay);
  ASSERT_TRUE(display->Ok()) << "no virtual display";
  logPath = work + "/kdx.log";
  // Called from here because a constructor would not reach the derived class's override.
  WriteProject();
}

void KdxOnDisplay::TearDown() {
  // The process is ended before the display it draws on is taken away.
  EndProcess(process);
  display.reset();
}

void KdxOnDisplay::Start(const std::vector<std::string>& moreArguments, const std::vector<std::string>& moreEnv) {
  std::vector<std::string> shown = env;
  shown.push_back("DISPLAY=" + display->Name());
  shown.push_back("SDL_VIDEODRIVER=x11");
  shown.insert(shown.end(), moreEnv.begin(), moreEnv.end());
  std::vector<std::string> arguments = {"-project", project, "-debug", "Debug4", "-dbglogpath", logPath};
  arguments.insert(arguments.end(), moreArguments.begin(), moreArguments.end());
  process.reset(new KdxProcess(arguments, work, shown));
}

bool KdxOnDisplay::WaitForFirstScreen(int timeoutMs) {
  // An ended process also stops the wait, so a crash at startup fails at once; the second
  // IsRunning turns that case into false.
  return WaitFor(timeoutMs,
                 [&] { return Log().find("ScreenChangeTime") != std::string::npos || !process->IsRunning(); }) &&
         process->IsRunning();
}

int KdxOnDisplay::Xdotool(const std::string& args) const {
  // DISPLAY is set for this one command only, and args pass through the shell, which interprets
  // any special characters in them.
  const std::string command = "env DISPLAY=" + display->Name() + " xdotool " + args + " >/dev/null 2>&1";
  return std::system(command.c_str());
}

void KdxOnDisplay::Press(const Box& b) const {
  // A failed ASSERT leaves only this helper, so the calling test carries on. The button stays down
  // until Release.
  ASSERT_EQ(0, Xdotool("mousemove " + std::to_string(b.X()) + " " + std::to_string(b.Y()) + " sleep 0.2 mousedown 1"));
}

void KdxOnDisplay::Release() const { ASSERT_EQ(0, Xdotool("mouseup 1")); }

void KdxOnDisplay::Click(const Box& b) const { ClickAt(b.X(), b.Y()); }

void KdxOnDisplay::ClickAt(int x, int y) const {
  ASSERT_EQ(0, Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 1"));
}

void KdxOnDisplay::Type(const std::string& keys, int delayMs) const {
  ASSERT_EQ(0, Xdotool("key --delay " + std::to_string(delayMs) + " " + keys));
}

bool KdxOnDisplay::OpenPopup(const Box& button, uint32_t colour, int width, int height, Box& shown) {
  Click(button);
  return Watch("popup", 20000, [&](const Picture& p) {
    // Rewritten for each capture, so after a time-out it holds the last picture's area.
    shown = ColourArea(p, colour);
    return !IsEmpty(shown) && FillsSize(shown, width, height);
  });
}

std::string KdxOnDisplay::Log() const { return ReadFile(logPath); }

bool KdxOnDisplay::Logged(const std::string& text, int timeoutMs) const {
  return WaitFor(timeoutMs, [&] { return Log().find(text) != std::string::npos; });
}

bool KdxOnDisplay::PlcGets(const std::string& address, long value, int timeoutMs) {
  // Only the latest write counts: a value overwritten between two polls is missed.
  return WaitFor(timeoutMs, [&] { return plc.LastWrite(address) == value; });
}

bool KdxOnDisplay::Watch(const std::string& name, int timeoutMs,
                         const std::function<bool(const Picture&)>& check) const {
  const int width = 800, height = 480;
  Picture last;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs) * AppTest::kWaitScale;
  // The check runs at least once, even with a time-out of 0.
  do {
    last = display->Capture(0, 0, width, height);
    if (check(last)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  const std::string path = ::testing::TempDir() + m_prefix + "-" + name + ".png";
  // Keeping the picture itself fails the test, even where the caller ignores the false result;
  // step "level-80" of prefix "KdxModbusPlant" gives KdxModbusPlant-level-80.png.
  if (Fixtures::SavePng(last, path)) ADD_FAILURE() << "screenshot kept: " << path;
  return false;
}

}  // namespace AppTest
