// kdx's message boxes on a private virtual display that has the X core
// fonts, where they are real windows: the box of a bad option, whose usage
// text is long, stays inside the screen with all its lines; a termination
// request closes whatever box is up.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxProcess.h"

#include "tests/fixtures/DemoPlant.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int kScreenWidth = 1024, kScreenHeight = 768;

class KdxMessageBox : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxMessageBox() : AppTest::KdxDirs("kaveno-box") {}
  void SetUp() override {
    if (!Fixtures::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb missing";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
    display.reset(new Fixtures::VirtualDisplay(true));
    ASSERT_TRUE(display->Ok()) << "no virtual display";
    if (Run("xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*' | head -n 1").empty())
      GTEST_SKIP() << "no X core fonts (scripts/install-deps installs xfonts-base)";
  }
  void TearDown() override {
    AppTest::EndProcess(process);
    display.reset();
  }
  std::string Run(const std::string& command) const {
    std::string out;
    if (FILE* p = popen(("DISPLAY=" + display->Name() + " " + command + " 2>/dev/null").c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, p)) out += buffer;
      pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }

  std::unique_ptr<Fixtures::VirtualDisplay> display;
  std::unique_ptr<AppTest::KdxProcess> process;
};

}  // namespace

TEST_F(KdxMessageBox, TheBadOptionBoxFitsTheScreen) {
  std::vector<std::string> shown = env;
  shown.push_back("DISPLAY=" + display->Name());
  shown.push_back("SDL_VIDEODRIVER=x11");
  process.reset(new AppTest::KdxProcess({"-bogus"}, work, shown));
  // The box's window among the top-level ones (its id in hexadecimal
  // first on its line).
  std::string box;
  ASSERT_TRUE(AppTest::WaitFor(20000, [&] {
    std::istringstream tree(Run("xwininfo -root -children"));
    std::string line;
    while (std::getline(tree, line))
      if (line.find(" \"Invalid program argument\"") != std::string::npos)
        box = std::to_string(std::stoul(line, nullptr, 16));
    return !box.empty() || !process->IsRunning();
  })) << process->Stderr();
  ASSERT_FALSE(box.empty()) << process->Stderr();
  // "Position: X,Y (screen: 0)" and "Geometry: WxH".
  int x = -1, y = -1, width = 0, height = 0;
  ASSERT_TRUE(AppTest::WaitFor(5000, [&] {
    std::istringstream geometry(Run("xdotool getwindowgeometry " + box));
    std::string line;
    while (std::getline(geometry, line)) {
      std::sscanf(line.c_str(), " Position: %d,%d", &x, &y);
      std::sscanf(line.c_str(), " Geometry: %dx%d", &width, &height);
    }
    return width > 0 && height > 0;
  }));
  EXPECT_LE(width, kScreenWidth);
  EXPECT_GE(x, 0);
  EXPECT_LE(x + width, kScreenWidth) << "the box reaches beyond the screen's right edge";
  EXPECT_LE(y + height, kScreenHeight);
  Run("xdotool key --window " + box + " Return");
  EXPECT_EQ(4, process->Wait(20000)) << process->Stderr();
}

namespace {

// A bind mount of a folder onto itself, read-only, while it exists; nothing
// where the process may not mount.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& folder) : m_folder(folder) {
    const std::string quoted = "'" + folder + "'";
    m_mounted = std::system(("mount --bind " + quoted + " " + quoted + " 2>/dev/null").c_str()) == 0;
    if (m_mounted && std::system(("mount -o remount,ro,bind " + quoted + " 2>/dev/null").c_str()) != 0) {
      Unmount();
    }
  }
  ~ReadOnlyFolder() { Unmount(); }
  bool Ok() const { return m_mounted; }

 private:
  void Unmount() {
    if (m_mounted) std::system(("umount '" + m_folder + "' 2>/dev/null").c_str());
    m_mounted = false;
  }
  std::string m_folder;
  bool m_mounted = false;
};

}  // namespace

// A box that waits for its OK must not keep a service manager from stopping
// the panel: SIGTERM closes it, and the run ends in order with the code of
// its case. What a refused start's box says reaches standard error and the
// debug log as well.
TEST_F(KdxMessageBox, TerminationClosesTheBoxAndTheRunEndsInOrder) {
  struct Row {
    const char* what;
    std::string board;    // board.ini of the device
    bool readOnlyDevice;  // the device folder mounted read-only
    bool webPortTaken;    // the project's web server port in use
    const char* caption;  // of the box
    int code;
    std::string told;  // on standard error
    bool logged;       // and in the debug log (the operating system is checked before the
                       // arguments that ask for one are read)
  };
  const Row rows[] = {
      {"start after a power failure", "Status=1\n", false, false, "Fatal Application Error", 5,
       "Startup after power fail denied. Please reboot the panel.", true},
      {"outdated operating system", "Info6=3.7.1 beta\n", false, false, "Fatal Application Error", 5,
       "The OS version running on this device is outdated (version 3.7.1).", false},
      {"read-only device folder", "", true, false, "Fatal Application Error", 5,
       "Severe IPC mutex creation problem! The boot lock cannot be made: the folder '" + deviceDir +
           "/locks' cannot be created: Read-only file system",
       true},
      {"web server port in use", "", false, true, "Error", 0,
       "Failed to start the web server. Please make sure no other application is using port: ", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    AppTest::RemoveTree(project);
    AppTest::RemoveTree(deviceDir + "/locks");
    std::unique_ptr<Fixtures::PortHolder> taken;
    if (row.webPortTaken) taken.reset(new Fixtures::PortHolder());
    if (taken) {
      // The demo plant serves its web visualisation on the taken port.
      Fixtures::DemoPlantOptions options;
      options.web = true;
      options.webPort = taken->Port();
      Fixtures::MakeDemoPlant(project, options);
    } else {
      Fixtures::ProjectWriter writer("boxes");
      Fixtures::Communication comm;
      comm.name = "PLC1";
      writer.AddCommunication(comm);
      Fixtures::TagSpec historyFull = Fixtures::SpecOf(Fixtures::CodeSysBool);
      historyFull.functionId = 130;
      writer.AddTag(historyFull);
      writer.WriteTo(project, Fixtures::Break::None);
    }
    std::ofstream(deviceDir + "/board.ini", std::ios::trunc) << "[Board]\n" << row.board;
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (row.readOnlyDevice) {
      readOnly.reset(new ReadOnlyFolder(deviceDir));
      if (!readOnly->Ok()) {
        std::printf("skipped: %s (no read-only bind mount here)\n", row.what);
        continue;
      }
    }
    std::vector<std::string> shown = env;
    shown.push_back("DISPLAY=" + display->Name());
    shown.push_back("SDL_VIDEODRIVER=x11");
    const std::string log = work + "/boxes.log";
    std::remove(log.c_str());
    process.reset(new AppTest::KdxProcess({"-project", project, "-debug", "Info", "-dbglogpath", log}, work, shown));
    const std::string title = std::string(" \"") + row.caption + "\"";
    auto boxUp = [&] { return Run("xwininfo -root -children").find(title) != std::string::npos; };
    ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return boxUp() || !process->IsRunning(); })) << process->Stderr();
    ASSERT_TRUE(boxUp()) << process->Stderr();
    // The box waits; the request to end does not.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(process->IsRunning());
    ASSERT_EQ(0, kill(process->Pid(), SIGTERM));
    EXPECT_EQ(row.code, process->Wait(20000)) << process->Stderr();
    EXPECT_FALSE(boxUp()) << "the box stayed on the display";
    EXPECT_NE(std::string::npos, process->Stderr().find(row.told)) << process->Stderr();
    if (row.logged) {
      EXPECT_NE(std::string::npos, AppTest::ReadFile(log).find(row.told)) << AppTest::ReadFile(log);
    }
    process.reset();
  }
}
