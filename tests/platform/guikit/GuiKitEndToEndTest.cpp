// The demo window end to end: on a private virtual display, xdotool clicks
// the button and picks a combo entry; headless, the offscreen driver draws
// the same frames and scripted clicks do the same. The program must report
// both, and the saved frame must show the controls where the layout puts them.
#include "platform/guikit/CGUIImageDecoderPNG.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The GL driver keeps a few allocations until exit; a sanitizer build must
// not fail the program for them.
const char* const kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

bool OnPath(const char* tool) {
  std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// A child process with its stdout on a pipe.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> all(env);
    for (char** e = environ; *e; ++e) {
      std::string entry(*e);
      std::string name = entry.substr(0, entry.find('='));
      bool overridden = false;
      for (const std::string& o : env) overridden |= o.compare(0, name.size() + 1, name + "=") == 0;
      if (!overridden) all.push_back(entry);
    }
    for (const std::string& e : all) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    m_out = out[0];
  }
  ~Child() {
    if (m_pid > 0 && !m_reaped) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
  }
  bool Running() const { return m_pid > 0; }
  // The next line, or "" after the time-out or at the end.
  std::string ReadLine(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      size_t nl = m_buffer.find('\n');
      if (nl != std::string::npos) {
        std::string line = m_buffer.substr(0, nl);
        m_buffer.erase(0, nl + 1);
        return line;
      }
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      if (left <= 0) return std::string();
      pollfd p{m_out, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) continue;
      char chunk[256];
      ssize_t n = read(m_out, chunk, sizeof chunk);
      if (n <= 0) return std::string();
      m_buffer.append(chunk, static_cast<size_t>(n));
    }
  }
  int Wait(int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 10) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(10000);
    }
    return -2;
  }
  pid_t Pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  bool m_reaped = false;
  std::string m_buffer;
};

std::string TempDir() {
  char pattern[] = "/tmp/guikit-e2e-XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir ? dir : "";
}

uint32_t Pixel(const CGUIImageData& image, int x, int y) {
  const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

bool Near(uint32_t a, uint32_t b, int tolerance = 24) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

bool IsLight(uint32_t c) { return ((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) > 150; }

CGUIImageData LoadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CGUIImageData image;
  CGUIImageDecoderPNG().Decode(bytes.data(), bytes.size(), image);
  return image;
}

// What the layout of the demo puts where (window 400 x 240).
void CheckFrame(const CGUIImageData& frame) {
  ASSERT_EQ(frame.width, 400);
  ASSERT_EQ(frame.height, 240);
  const uint32_t background = 0x2060A0;
  EXPECT_TRUE(Near(Pixel(frame, 380, 150), background));
  EXPECT_TRUE(Near(Pixel(frame, 10, 120), background));
  // "Press me" at (20, 50) 145 x 30: light face, away from its text.
  EXPECT_TRUE(IsLight(Pixel(frame, 30, 56)));
  EXPECT_TRUE(IsLight(Pixel(frame, 150, 74)));
  EXPECT_TRUE(Near(Pixel(frame, 90, 45), background));
  // The combo's field at (200, 50), 120 x 32: white.
  EXPECT_TRUE(Near(Pixel(frame, 203, 53), 0xFFFFFF, 8));
  // Its list is closed again after the choice.
  EXPECT_TRUE(Near(Pixel(frame, 260, 150), background));
  // "Exit" at (20, 190).
  EXPECT_TRUE(IsLight(Pixel(frame, 30, 196)));
  // Text is drawn: some dark pixels inside the button's label area.
  int dark = 0;
  for (int y = 58; y < 74; ++y)
    for (int x = 60; x < 125; ++x)
      if (((Pixel(frame, x, y) >> 16) & 0xFF) < 80) ++dark;
  EXPECT_GT(dark, 20);
}

TEST(GuiKitEndToEnd, HeadlessFramesAndScriptedClicks) {
  std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  const std::string shot = dir + "/frame.png";
  Child demo({GUIKIT_DEMO_PATH, "--screenshot", shot, "--click", "90,65", "--click", "330,66", "--click", "260,150",
              "--click", "90,205"},
             {"SDL_VIDEODRIVER=offscreen", kNoLeakCheck});
  ASSERT_TRUE(demo.Running());
  EXPECT_EQ(demo.ReadLine(20000), "ready offscreen");
  EXPECT_EQ(demo.ReadLine(20000), "clicked: Press me");
  EXPECT_EQ(demo.ReadLine(20000), "selected: Communication 1");
  EXPECT_EQ(demo.ReadLine(20000), "exit");
  EXPECT_EQ(demo.Wait(20000), 0);
  CheckFrame(LoadPng(shot));
  std::remove(shot.c_str());
  rmdir(dir.c_str());
}

TEST(GuiKitEndToEnd, RealWindowClickedWithXdotool) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
  // A private display: no other window can be in the way of the clicks.
  int displayPipe[2];
  ASSERT_EQ(pipe(displayPipe), 0);
  std::string fd = std::to_string(displayPipe[1]);
  pid_t xvfb = -1;
  {
    std::string xvfbPath = "/usr/bin/Xvfb";
    std::vector<char*> argv = {
        const_cast<char*>(xvfbPath.c_str()), const_cast<char*>("-displayfd"), const_cast<char*>(fd.c_str()),
        const_cast<char*>("-screen"),        const_cast<char*>("0"),          const_cast<char*>("640x480x24"),
        const_cast<char*>("-nolisten"),      const_cast<char*>("tcp"),        nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawnp(&xvfb, "Xvfb", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  close(displayPipe[1]);
  std::string number;
  char c;
  pollfd p{displayPipe[0], POLLIN, 0};
  while (poll(&p, 1, 10000) > 0 && read(displayPipe[0], &c, 1) == 1 && c != '\n') number += c;
  close(displayPipe[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  const std::string display = "DISPLAY=:" + number;
  struct Stop {
    pid_t pid;
    ~Stop() {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  } stop{xvfb};

  std::string dir = TempDir();
  const std::string shot = dir + "/frame.png";
  const std::string title = "Kaveno GUI kit demo " + std::to_string(getpid());
  Child demo({GUIKIT_DEMO_PATH, "--title", title, "--screenshot", shot},
             {display, "SDL_VIDEODRIVER=x11", kNoLeakCheck});
  ASSERT_TRUE(demo.Running());
  ASSERT_EQ(demo.ReadLine(20000), "ready x11");

  auto xdotool = [&](const std::string& args) {
    std::string cmd = "env " + display + " xdotool " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str());
  };
  std::string search = "search --sync --name '" + title + "'";
  auto clickAt = [&](int x, int y) {
    return xdotool(search + " windowraise %1 mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) +
                   " click 1");
  };
  ASSERT_EQ(clickAt(90, 65), 0);
  EXPECT_EQ(demo.ReadLine(10000), "clicked: Press me");
  ASSERT_EQ(clickAt(330, 66), 0);  // open the list
  usleep(300000);
  ASSERT_EQ(clickAt(260, 150), 0);  // third entry
  EXPECT_EQ(demo.ReadLine(10000), "selected: Communication 1");
  // The frame after the choice shows the list closed again.
  CGUIImageData frame;
  for (int tries = 0; tries < 100; ++tries) {
    frame = LoadPng(shot);
    if (frame.width == 400 && Near(Pixel(frame, 260, 150), 0x2060A0)) break;
    usleep(100000);
  }
  CheckFrame(frame);
  ASSERT_EQ(clickAt(90, 205), 0);  // Exit
  EXPECT_EQ(demo.ReadLine(10000), "exit");
  EXPECT_EQ(demo.Wait(10000), 0);
  std::remove(shot.c_str());
  rmdir(dir.c_str());
}

}  // namespace
