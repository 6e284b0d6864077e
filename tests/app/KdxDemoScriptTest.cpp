// scripts/run-demo as a new user runs it, without a display of their own:
// it starts a private Xvfb, clicks through tagprobe and the demo plant, and
// at its end stops kdx and waits for it before the display goes, so that
// kdx ends in order (exit code 0) and never reports its display lost.
#include "KdxProcess.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

std::string Output(const std::string& command, int& status) {
  std::string out;
  status = -1;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    status = pclose(p);
  }
  return out;
}

// The one folder the script made in the work folder.
std::string DemoFolderIn(const std::string& work) {
  std::string found;
  if (DIR* dir = opendir(work.c_str())) {
    while (dirent* entry = readdir(dir))
      if (std::string(entry->d_name).rfind("tagprobe-demo-", 0) == 0) found = work + "/" + entry->d_name;
    closedir(dir);
  }
  return found;
}

}  // namespace

TEST(KdxDemoScript, EndsKdxBeforeItsDisplay) {
  if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Xvfb or xdotool missing";
  char pattern[] = "/tmp/kaveno-run-demo-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string work = pattern;
  const std::string kdx = AppTest::KdxPath();
  const std::string build = kdx.substr(0, kdx.rfind("/kdx/"));
  int status = 0;
  const std::string out = Output("env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR='" + work + "' timeout 600 '" +
                                     std::string(RUN_DEMO_PATH) + "' '" + build + "' 2>&1",
                                 status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(std::string::npos, out.find("demo: kdx ended with exit code 0\n")) << out;
  const std::string demo = DemoFolderIn(work);
  ASSERT_FALSE(demo.empty()) << out;
  const std::string kdxOutput = AppTest::ReadFile(demo + "/kdx.log");
  EXPECT_EQ(std::string::npos, kdxOutput.find("Display lost")) << kdxOutput;
  if (!HasFailure()) std::system(("rm -rf '" + work + "'").c_str());
}
