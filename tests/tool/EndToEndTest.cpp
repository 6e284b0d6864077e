// tagprobe end to end: the real program on a private virtual display, driven
// by real clicks (xdotool): run the test, pick "All Tags", save the output,
// and compare output.txt byte for byte; the window's last frame is saved as
// a PNG. Skipped where Xvfb or xdotool is missing.
#include "platform/guikit/CGUIImageDecoderPNG.h"
#include "tests/fixtures/DemoProject.h"
#include "tests/fixtures/TagProbeOnDisplay.h"
#include "tests/fixtures/UserSectionWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Fixtures::TagProbeE2E;

class EndToEnd : public Fixtures::TagProbeOnDisplay {
 protected:
  explicit EndToEnd(bool coreFonts = false) : TagProbeOnDisplay(coreFonts) {}

  void MakeProject(bool unreachable) {
    project = dir + "/project";
    std::string cmd =
        std::string(MAKE_PROJECT_PATH) + " '" + project + "'" + (unreachable ? " unreachable" : "") + " >/dev/null";
    ASSERT_EQ(0, std::system(cmd.c_str()));
  }

  // Runs the test on the demo project, checks its summary, then picks
  // "All Tags" and saves the report.
  void RunAndSaveAllTags() {
    Click(717, 25);  // Run test
    const std::string summary = SaveWhenFinished("Test finished - ", 20000);
    EXPECT_EQ("\xEF\xBB\xBFTest finished - 5 tag(s) failed, 27 tag(s) passed, 3 tag(s) not testable\n", summary);
    Click(777, 274);  // the filter's list
    Click(700, 338);  // All Tags
    // A busy machine may handle the click late: save until the file holds
    // the list (its lines end in CR LF, the summary's do not).
    SaveWhenFinished("\r\n", 20000);
  }

  // Exit: the tool ends with 0 within the time.
  void Exit(int timeoutMs = 10000) {
    Click(717, 445);  // Exit
    EXPECT_EQ(0, Reap(tool, timeoutMs));
    tool = -1;
  }

  // Exit while a box may still come: a save click can be queued behind a
  // box and open a second one, which would hold the Exit click, so every
  // box that comes is closed until Exit reaches the window. The tool ends
  // with 0.
  void ExitClosingBoxes() {
    int status = 0;
    const bool ended = WaitFor(
        [&] {
          for (const std::string& box : OtherWindowsNamed("TagProbe")) Run("xdotool key --window " + box + " Return");
          Click(717, 445);  // Exit
          return waitpid(tool, &status, WNOHANG) == tool;
        },
        15000);
    if (!ended) Reap(tool, 0);
    tool = -1;
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // The top-level windows other than the tool's own whose name is the text.
  std::vector<std::string> OtherWindowsNamed(const std::string& name) {
    std::vector<std::string> found;
    std::istringstream tree(Run("xwininfo -root -children"));
    std::string line;
    while (std::getline(tree, line)) {
      const std::size_t quote = line.find(" \"" + name + "\"");
      if (quote == std::string::npos) continue;
      const std::string id = std::to_string(std::stoul(line.substr(0, quote), nullptr, 16));
      if (id != window) found.push_back(id);
    }
    return found;
  }
};

class OnADesktop : public EndToEnd {
 protected:
  OnADesktop() : EndToEnd(true) {}
  void SetUp() override {
    EndToEnd::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The font every box asks for; without it the boxes go to stderr.
    if (Run("xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*' 2>/dev/null | head -n 1").empty())
      GTEST_SKIP() << "no X core fonts (scripts/install-deps installs xfonts-base)";
  }
};

const std::string Bom = "\xEF\xBB\xBF";

// Dark pixels inside the result list of an 800x480 window picture; only
// text is dark there.
int DarkPixelsInList(const std::string& png) {
  CGUIImageData image;
  if (!CGUIImageDecoderPNG().Decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), image) ||
      image.width != 800 || image.height != 480)
    return -1;
  int dark = 0;
  for (int y = 12; y < 468; ++y)
    for (int x = 12; x < 632; ++x) {
      const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * 800 + x) * 4];
      dark += p[0] < 96 && p[1] < 96 && p[2] < 96;
    }
  return dark;
}

}  // namespace

TEST_F(EndToEnd, RunPickAllTagsAndSave) {
  MakeProject(false);
  Start();
  RunAndSaveAllTags();
  // Failed, passed, not testable, each in the order of the run; array
  // elements and structure members carry their composed names.
  EXPECT_EQ(Bom +
                "Comm 0 - \"Pressure\" failed - Communication 'Line1': address 'Pressure' does not exist\r\n"
                "Comm 0 - \"Flow\" failed - Communication 'Line1': address 'Flow' does not exist\r\n"
                "Comm 0 - \"Level\" failed - Communication 'Line1': reading 'Level' failed\r\n"
                "Comm 1 - \"Valve[2]\" failed - Communication 'Line2': address 'Valve[2]' does not exist\r\n"
                "Comm 1 - \"Alarm.Word\" failed - Communication 'Line2': reading 'Alarm.Word' failed\r\n"
                "Comm 0 - \"Speed\" Success \r\n"
                "Comm 0 - \"Temperature\" Success \r\n"
                "Comm 0 - \"Running\" Success \r\n"
                "Comm 0 - \"Counter\" Success \r\n"
                "Comm 0 - \"Recipe\" Success \r\n"
                "Comm 0 - \"Duration\" Success \r\n"
                "Comm 0 - \"Total\" Success \r\n"
                "Comm 0 - \"Mask\" Success \r\n"
                "Comm 0 - \"Offset\" Success \r\n"
                "Comm 0 - \"Batch[0]\" Success \r\n"
                "Comm 0 - \"Batch[1]\" Success \r\n"
                "Comm 0 - \"Batch[2]\" Success \r\n"
                "Comm 0 - \"Batch[3]\" Success \r\n"
                "Comm 0 - \"Batch[4]\" Success \r\n"
                "Comm 0 - \"Oven.Heat\" Success \r\n"
                "Comm 0 - \"Oven.Temp\" Success \r\n"
                "Comm 0 - \"Oven.Zones.Zone1\" Success \r\n"
                "Comm 0 - \"Oven.Zones.Zone2\" Success \r\n"
                "Comm 0 - \"Shared\" Success \r\n"
                "Comm 1 - \"Motor.Current\" Success \r\n"
                "Comm 1 - \"Motor.Voltage\" Success \r\n"
                "Comm 1 - \"Valve[0]\" Success \r\n"
                "Comm 1 - \"Valve[1]\" Success \r\n"
                "Comm 1 - \"Valve[3]\" Success \r\n"
                "Comm 1 - \"Energy\" Success \r\n"
                "Comm 1 - \"Hours\" Success \r\n"
                "Comm 1 - \"Mode\" Success \r\n"
                "Comm 0 - \"Setpoint\" failed - Tag defined as write-only - cannot perform the test\r\n"
                "Comm 1 - \"Command\" failed - Tag defined as write-only - cannot perform the test\r\n"
                "Comm 1 - \"SharedCopy\" failed - Tag defined as write-only - cannot perform the test\r\n"
                "5 tag(s) failed, 27 tag(s) passed, 3 tag(s) not testable\n",
            ReadFile(project + "/output.txt"));
  const std::string png = ReadFile(dir + "/window.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ("\x89PNG", png.substr(0, 4));
  // The listed results are drawn as text.
  EXPECT_GT(DarkPixelsInList(png), 1000);
  Exit();
}

TEST_F(EndToEnd, ProjectWithoutTagNamesWarnsAndListsNoNames) {
  project = dir + "/project";
  Fixtures::MakeDemoProject(false, false).WriteTo(project);
  Start();
  // The warning box (its text goes to the log where no box can be shown).
  const std::string box =
      "TagProbe: Names of tags are not available for the project. To allow displaying names "
      "of tags, you need to compile the project with UserLogger active.\n";
  const std::string log = ReadFile(dir + "/tagprobe.log");
  ASSERT_NE(std::string::npos, log.find(box)) << log;
  EXPECT_EQ(std::string::npos, log.find(box, log.find(box) + 1));
  RunAndSaveAllTags();
  // Every line carries its head with empty quotes: passed, failed and
  // not testable alike.
  std::string passed;
  for (int i = 0; i < 19; ++i) passed += "Comm 0 - \"\" Success \r\n";
  for (int i = 0; i < 8; ++i) passed += "Comm 1 - \"\" Success \r\n";
  std::string notTestable;
  for (int i = 0; i < 3; ++i)
    notTestable += std::string(i == 0 ? "Comm 0" : "Comm 1") +
                   " - \"\" failed - Tag defined as write-only - cannot perform the test\r\n";
  EXPECT_EQ(Bom +
                "Comm 0 - \"\" failed - Communication 'Line1': address 'Pressure' does not exist\r\n"
                "Comm 0 - \"\" failed - Communication 'Line1': address 'Flow' does not exist\r\n"
                "Comm 0 - \"\" failed - Communication 'Line1': reading 'Level' failed\r\n"
                "Comm 1 - \"\" failed - Communication 'Line2': address 'Valve[2]' does not exist\r\n"
                "Comm 1 - \"\" failed - Communication 'Line2': reading 'Alarm.Word' failed\r\n" +
                passed + notTestable + "5 tag(s) failed, 27 tag(s) passed, 3 tag(s) not testable\n",
            ReadFile(project + "/output.txt"));
  Exit();
}

// Dark pixels of a whole 800x480 window picture: its texts.
int DarkPixelsInWindow(const std::string& png) {
  CGUIImageData image;
  if (!CGUIImageDecoderPNG().Decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), image) ||
      image.width != 800 || image.height != 480)
    return -1;
  int dark = 0;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    dark += image.rgba[i] < 96 && image.rgba[i + 1] < 96 && image.rgba[i + 2] < 96;
  return dark;
}

// The tool starts with the project's language. An error while the project
// loads opens the boot error log before the tool's window exists, and the
// log lists a later one; the window still draws its texts, as without them.
TEST_F(EndToEnd, ABootErrorBeforeTheWindowLeavesItsTextsDrawn) {
  int texts[2] = {0, 0};
  for (int run = 0; run < 2; ++run) {
    project = dir + "/project" + std::to_string(run);
    Fixtures::ProjectWriter writer = Fixtures::MakeDemoProject();
    if (run == 1) {
      // The project's data folder cannot be made: reported during the load.
      const std::uint32_t folderText = 900;
      writer.AddHeaderText(folderText, "/proc/kaveno-no-such-folder/data");
      for (int i = 0; i < 4; ++i) writer.SetHeaderByte(180 + i, std::uint8_t(folderText >> (8 * i)));
      // A second one once the window draws: the log lists it too.
      writer.SetPrinterDefinition(false);
    }
    writer.WriteTo(project);
    std::remove((dir + "/window.png").c_str());
    const std::string log = dir + "/debug" + std::to_string(run) + ".log";
    Start({"-debug", "Info", "-dbglogpath", log});
    ASSERT_TRUE(WaitFor([&] { return DarkPixelsInWindow(ReadFile(dir + "/window.png")) >= 0; }, 10000));
    texts[run] = DarkPixelsInWindow(ReadFile(dir + "/window.png"));
    // The tool, too, starts with the project's language.
    EXPECT_NE(std::string::npos,
              ReadFile(log).find("appl/lang/demo_00.xml: 3 standard, 1 error, 1 help texts, name en_US"))
        << ReadFile(log);
    if (run == 1) {
      EXPECT_NE(std::string::npos, ReadFile(log).find("Can't create path '/proc/kaveno-no-such-folder/data"))
          << ReadFile(log);
      EXPECT_EQ(1u, OtherWindowsNamed("KDXBootErrLog").size()) << "the boot error log is open";
    }
    Exit(20000);
  }
  EXPECT_GT(texts[0], 300);
  EXPECT_GE(texts[1], texts[0] * 9 / 10) << "texts without and with the boot error: " << texts[0] << ", " << texts[1];
}

TEST_F(EndToEnd, UnreachableCommunicationStopsWithConnectionNote) {
  MakeProject(true);
  Start({"-connerrtimeout", "1"});
  Click(717, 25);  // Run test
  const std::string summary = SaveWhenFinished("Test stopped - ", 20000);
  EXPECT_EQ(Bom +
                "Test stopped - 0 tag(s) failed, 0 tag(s) passed, 0 tag(s) not testable\n\n"
                "Cannot connect to host PLC!\n",
            summary);
  Exit();
}

// On a desktop display the confirmation of a save is a real box; the window
// waits for it to be closed.
TEST_F(OnADesktop, SaveShowsItsConfirmationInABox) {
  MakeProject(false);
  Start();
  Click(717, 25);  // Run test
  std::vector<std::string> boxes;
  const std::string path = project + "/output.txt";
  ASSERT_TRUE(WaitFor(
      [&] {
        Click(717, 405);  // Save output: disabled until the run ends
        return !(boxes = OtherWindowsNamed("TagProbe")).empty();
      },
      20000))
      << ReadFile(dir + "/tagprobe.log");
  EXPECT_EQ(1u, boxes.size());
  EXPECT_EQ(0u, ReadFile(path).find(Bom + "Test finished - "));
  EXPECT_EQ(std::string::npos, ReadFile(dir + "/tagprobe.log").find("Output saved to"));
  Run("xdotool key --window " + boxes[0] + " Return");
  EXPECT_TRUE(WaitFor([&] { return OtherWindowsNamed("TagProbe").empty(); }, 5000));
  ExitClosingBoxes();
}

// The X server under the running tool ends: the tool ends within a few
// seconds with the display exit code and says why, with its window alone
// and with a message box open over it.
TEST_F(EndToEnd, TheDisplayGoingEndsTheToolWithItsCode) {
  MakeProject(false);
  Start();
  kill(xvfb, SIGKILL);
  waitpid(xvfb, nullptr, 0);
  Fixtures::VirtualDisplay::RemoveServerFiles(display);
  xvfb = -1;
  EXPECT_EQ(7, Reap(tool, 10000)) << ReadFile(dir + "/tagprobe.log");
  tool = -1;
  EXPECT_NE(std::string::npos, ReadFile(dir + "/tagprobe.log").find("Display lost: "));
}

TEST_F(OnADesktop, TheDisplayGoingWithABoxOpenEndsTheToolWithItsCode) {
  MakeProject(false);
  Start();
  Click(717, 25);  // Run test
  ASSERT_TRUE(WaitFor(
      [&] {
        Click(717, 405);  // Save output: its box opens once the run has ended
        return !OtherWindowsNamed("TagProbe").empty();
      },
      20000))
      << ReadFile(dir + "/tagprobe.log");
  kill(xvfb, SIGKILL);
  waitpid(xvfb, nullptr, 0);
  Fixtures::VirtualDisplay::RemoveServerFiles(display);
  xvfb = -1;
  EXPECT_EQ(7, Reap(tool, 10000)) << ReadFile(dir + "/tagprobe.log");
  tool = -1;
  EXPECT_NE(std::string::npos, ReadFile(dir + "/tagprobe.log").find("Display lost: "));
}

TEST(Program, ExitCodes) {
  char pattern[] = "/tmp/kaveno-tagprobe-codes-XXXXXX";
  ASSERT_NE(nullptr, ::mkdtemp(pattern));
  const std::string dir = pattern;
  mkdir((dir + "/device").c_str(), 0755);
  auto code = [&](const std::string& args) {
    const int status = std::system(("DISPLAY= KAVENO_DEVICE_DIR='" + dir + "/device' " + std::string(TAGPROBE_PATH) +
                                    " " + args + " >'" + dir + "/out.txt' 2>&1")
                                       .c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(0, code("-help"));
  EXPECT_NE(std::string::npos, ReadFile(dir + "/out.txt").find("Kaveno TagProbe Tool\nSyntax:[-project <dir>]"));
  // The version is a line of its own before whatever follows.
  EXPECT_EQ(0, code("-version -help"));
  EXPECT_NE(std::string::npos, ReadFile(dir + "/out.txt").find("(10006027)\nKaveno TagProbe Tool\n"));
  EXPECT_EQ(4, code("-bogus"));
  EXPECT_EQ(4, code("-project"));
  // A level the logger does not know is taken, and refused by the boot.
  ASSERT_EQ(0, std::system((std::string(MAKE_PROJECT_PATH) + " '" + dir + "/good' >/dev/null").c_str()));
  EXPECT_EQ(5, code("-project '" + dir + "/good' -debug Verbose -dbglogpath '" + dir + "/debug.log'"));
  EXPECT_NE(std::string::npos, ReadFile(dir + "/out.txt").find("Log level 'Verbose' is invalid."));
  EXPECT_EQ(6, code("-project '" + dir + "/none'"));
  // A file that is no project file at all is as good as none.
  mkdir((dir + "/foreign").c_str(), 0755);
  mkdir((dir + "/foreign/appl").c_str(), 0755);
  std::ofstream((dir + "/foreign/appl/x@.kvp").c_str()) << "not a project";
  EXPECT_EQ(6, code("-project '" + dir + "/foreign'"));
  // A project file whose communications cannot be set up fails to load.
  ASSERT_EQ(0, std::system((std::string(MAKE_PROJECT_PATH) + " '" + dir + "/nocomm' >/dev/null").c_str()));
  ASSERT_EQ(0, std::remove((dir + "/nocomm/appl/comm.ini").c_str()));
  EXPECT_EQ(2, code("-project '" + dir + "/nocomm'"));
  // Why, as the runtime says it: the box's text, on stderr without a display.
  EXPECT_NE(std::string::npos,
            ReadFile(dir + "/out.txt")
                .find("Error: Cannot read the communication settings '" + dir + "/nocomm/appl/comm.ini'"))
      << ReadFile(dir + "/out.txt");
  // A project file that ends in the middle of its tags.
  Fixtures::MakeDemoProject().WriteTo(dir + "/damaged", Fixtures::Break::TruncateTags);
  EXPECT_EQ(2, code("-project '" + dir + "/damaged'"));
  EXPECT_NE(std::string::npos, ReadFile(dir + "/out.txt").find("Error: ")) << ReadFile(dir + "/out.txt");
  TestSupport::UnlinkRemoteControlObjectsOf(dir + "/device");
  std::system(("rm -rf '" + dir + "'").c_str());
}

#include "device/RemoteControl.h"

#include <sys/file.h>
#include <sys/mman.h>

// The tool's load starts remote control as the runtime's does: it attaches
// to the panel's status block and holds a slot of the board while it runs,
// and writes the load's trace with -debug.
TEST_F(EndToEnd, LoadStartsRemoteControl) {
  MakeProject(false);
  const std::string device = dir + "/device";
  mkdir(device.c_str(), 0755);
  const char* old = std::getenv("KAVENO_DEVICE_DIR");
  const std::string previous = old ? old : "";
  setenv("KAVENO_DEVICE_DIR", device.c_str(), 1);
  const std::string blockName = RemoteControl::ObjectName(RemoteControl::kStatusBlock);
  const int fd = shm_open(blockName.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(0, ftruncate(fd, RemoteControl::kStatusWords * 4));
  void* view = mmap(nullptr, RemoteControl::kStatusWords * 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  ASSERT_NE(MAP_FAILED, view);
  std::uint32_t* block = static_cast<std::uint32_t*>(view);

  Start({"-debug", "Debug4", "-dbglogpath", dir + "/debug.log"});
  EXPECT_EQ(1u, __atomic_load_n(&block[RemoteControl::kAttached], __ATOMIC_SEQ_CST));
  const int slot = open((device + "/remote-slot-0.lock").c_str(), O_RDWR | O_CLOEXEC);
  EXPECT_GE(slot, 0);
  EXPECT_NE(0, flock(slot, LOCK_EX | LOCK_NB));  // the tool holds it
  close(slot);
  const std::string log = ReadFile(dir + "/debug.log");
  EXPECT_NE(std::string::npos, log.find("Deserialization of ")) << log;
  EXPECT_NE(std::string::npos, log.find("<Finished reading project demo.prj>")) << log;
  EXPECT_EQ(std::string::npos, log.find("Initialize RemoteControl")) << log;
  Exit();
  EXPECT_EQ(0u, __atomic_load_n(&block[RemoteControl::kAttached], __ATOMIC_SEQ_CST));

  munmap(view, RemoteControl::kStatusWords * 4);
  TestSupport::UnlinkRemoteControlObjects();
  setenv("KAVENO_DEVICE_DIR", previous.c_str(), 1);
}

// A project with users, groups and a delivered user data file: the tool
// loads it without complaint, nobody is logged in, and the tags test as
// before.
TEST_F(EndToEnd, AProjectWithUsersLoadsNoneAndRuns) {
  project = dir + "/project";
  Fixtures::ProjectWriter writer = Fixtures::MakeDemoProject();
  Fixtures::UserSectionWriter users;
  Fixtures::UserGroupSpec group;
  group.id = 0;
  group.number = 1;
  group.nameTextId = writer.AddText("Operators");
  users.groups.push_back(group);
  writer.SetUserSections(users);
  writer.WriteTo(project);
  Fixtures::PwmWriter pwm;
  pwm.users = {{"Ann", "Secret9", 1, 0, 0, 0, 0, 0, {}}};
  mkdir((project + "/data").c_str(), 0755);
  const std::string delivered = project + "/data/demo.pwm";
  pwm.WriteTo(delivered);

  Start();
  RunAndSaveAllTags();
  const std::string log = ReadFile(dir + "/tagprobe.log");
  EXPECT_EQ(std::string::npos, log.find("The users and groups of the project cannot be read")) << log;
  Exit();
}

// Clicks on the window while the "Output saved to ..." box is up go nowhere:
// once the box is closed the filter still shows the summary, as an operator
// who tapped impatiently would expect.
TEST_F(OnADesktop, ClicksWhileABoxIsUpAreDropped) {
  MakeProject(false);
  Start();
  Click(717, 25);  // Run test
  std::vector<std::string> boxes;
  ASSERT_TRUE(WaitFor(
      [&] {
        Click(717, 405);  // Save output: disabled until the run ends
        return !(boxes = OtherWindowsNamed("TagProbe")).empty();
      },
      20000))
      << ReadFile(dir + "/tagprobe.log");
  // Beside the box: the filter's list and its "All Tags" entry.
  Click(777, 274);
  Click(700, 338);
  for (const std::string& box : OtherWindowsNamed("TagProbe")) Run("xdotool key --window " + box + " Return");
  ASSERT_TRUE(WaitFor([&] { return OtherWindowsNamed("TagProbe").empty(); }, 5000));
  // A save now writes what the window shows: still the summary alone.
  ASSERT_TRUE(WaitFor(
      [&] {
        Click(717, 405);
        return !OtherWindowsNamed("TagProbe").empty();
      },
      20000));
  EXPECT_EQ(Bom + "Test finished - 5 tag(s) failed, 27 tag(s) passed, 3 tag(s) not testable\n",
            ReadFile(project + "/output.txt"));
  ExitClosingBoxes();
}

// A save that cannot be written says so in a box, with the file and why;
// nothing is left behind.
TEST_F(OnADesktop, AFailedSaveShowsWhyInABox) {
  MakeProject(false);
  // Where output.txt belongs there is a folder of that name.
  mkdir((project + "/output.txt").c_str(), 0755);
  const std::string log = dir + "/debug.log";
  Start({"-debug", "Error", "-dbglogpath", log});
  Click(717, 25);  // Run test
  ASSERT_TRUE(WaitFor(
      [&] {
        Click(717, 405);  // Save output: disabled until the run ends
        return !OtherWindowsNamed("TagProbe").empty();
      },
      20000))
      << ReadFile(dir + "/tagprobe.log");
  EXPECT_TRUE(WaitFor(
      [&] {
        return ReadFile(log).find("Saving the output to " + project + "/output.txt failed: Is a directory") !=
               std::string::npos;
      },
      5000))
      << ReadFile(log);
  ExitClosingBoxes();
}

// The result list's pixel rows, in an 800x480 window picture, that hold
// text (dark pixels); empty when it cannot be read.
std::vector<bool> InkedRows(const std::string& png) {
  CGUIImageData image;
  if (!CGUIImageDecoderPNG().Decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), image) ||
      image.width != 800 || image.height != 480)
    return {};
  std::vector<bool> rows;
  for (int y = 12; y < 468; ++y) {
    bool ink = false;
    for (int x = 12; x < 632 && !ink; ++x) {
      const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * 800 + x) * 4];
      ink = p[0] < 96 && p[1] < 96 && p[2] < 96;
    }
    rows.push_back(ink);
  }
  return rows;
}

double Share(const std::vector<bool>& rows) {
  return rows.empty() ? -1 : double(std::count(rows.begin(), rows.end(), true)) / rows.size();
}

// A run of 65535 tags lists every one of them, millions of pixels down: the
// list shows its first lines cleanly, with the empty line between each two,
// not far lines drawn over them; a touch on the list and the End key take it
// to its last line, drawn as cleanly at the bottom.
TEST_F(EndToEnd, AListOf65535ResultsShowsItsFirstAndItsLastLinesCleanly) {
  const int tags = 65535;
  project = dir + "/project";
  Fixtures::ProjectWriter writer("many");
  Fixtures::Communication line;
  line.name = "Line1";
  writer.AddCommunication(line);
  for (int i = 0; i < tags; ++i)
    writer.AddCommTag(0, "T" + std::to_string(i), Fixtures::SpecOf(Fixtures::CodeInt16), 0x09);
  // The system value the runtime's alarm service needs (a full history).
  Fixtures::TagSpec historyFull = Fixtures::SpecOf(Fixtures::CodeSysBool);
  historyFull.functionId = 130;
  writer.AddTag(historyFull);
  writer.WriteTo(project);
  Start();
  Click(717, 25);  // Run test
  const std::string summary = SaveWhenFinished("Test finished - ", 300000);
  ASSERT_NE(std::string::npos, summary.find(std::to_string(tags) + " tag(s) passed")) << summary;
  // With one communication the filter sits higher than in the demo.
  Click(777, 242);  // the filter's list
  Click(700, 306);  // All Tags
  // Saved once the list is chosen (its lines end in CR LF).
  ASSERT_NE(std::string::npos, SaveWhenFinished("\r\n", 120000).find("\r\n"));
  const std::string png = dir + "/window.png";
  // The summary alone inks a line or two: the list is there once much
  // more is; lines drawn over each other ink nearly every row.
  std::vector<bool> top;
  EXPECT_TRUE(WaitFor(
      [&] {
        top = InkedRows(ReadFile(png));
        return Share(top) > 0.2 && Share(top) < 0.75;
      },
      60000))
      << "share of inked rows " << Share(top);
  std::vector<bool> end;
  // A busy machine may take the touch late: touched and keyed again now
  // and then until the list shows its end (each redraw of the long list
  // takes its time, so not at every look).
  auto keyed = std::chrono::steady_clock::now() - std::chrono::seconds(10) * TimeScale;
  EXPECT_TRUE(WaitFor(
      [&] {
        if (std::chrono::steady_clock::now() - keyed > std::chrono::seconds(8) * TimeScale) {
          Click(300, 240);  // the list takes the focus
          Run("xdotool key End");
          keyed = std::chrono::steady_clock::now();
        }
        end = InkedRows(ReadFile(png));
        // The last line stands at the list's bottom (ink in its last
        // 40 rows), as cleanly spaced as the first ones.
        const bool atBottom =
            std::find(end.end() - std::min<std::size_t>(40, end.size()), end.end(), true) != end.end();
        return !end.empty() && end != top && atBottom && Share(end) > 0.2 && Share(end) < 0.75;
      },
      60000))
      << "share of inked rows " << Share(end);
  Exit(30000);
}

namespace {

// A window picture of 800x480; false when the file holds none (yet).
bool WindowPicture(const std::string& png, CGUIImageData& image) {
  return CGUIImageDecoderPNG().Decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), image) &&
         image.width == 800 && image.height == 480;
}

struct Area {
  int left, top, right, bottom;  // right and bottom exclusive
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The share of the pixels inside (or, with inside false, outside) the area
// whose colour differs by more than a little between the two pictures.
double ChangedShare(const CGUIImageData& a, const CGUIImageData& b, const Area& area, bool inside) {
  int changed = 0, all = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 800; ++x) {
      if (area.Holds(x, y) != inside) continue;
      ++all;
      const std::uint8_t* p = &a.rgba[(static_cast<std::size_t>(y) * 800 + x) * 4];
      const std::uint8_t* q = &b.rgba[(static_cast<std::size_t>(y) * 800 + x) * 4];
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - int(q[c])) > 24) {
          ++changed;
          break;
        }
    }
  return all ? double(changed) / all : 0.0;
}

}  // namespace

// The filter's drop-down button looks pressed while it is held, as the
// runtime's drop-downs do, and nothing else of the window changes; let go,
// it looks as before and its list is open.
TEST_F(EndToEnd, TheDropDownButtonLooksPressedWhileHeld) {
  MakeProject(false);
  Start();
  const std::string png = dir + "/window.png";
  // The filter's drop-down button with its frame (the communication's
  // list, two entries high, lies above it).
  const Area button{764, 257, 792, 291};
  CGUIImageData idle, held, released;
  ASSERT_TRUE(WaitFor([&] { return WindowPicture(ReadFile(png), idle); }, 20000));
  Run("xdotool mousemove --window " + window + " 777 274 sleep 0.3 mousedown 1");
  // Most of the button changes its look; the rest of the window stays
  // as it was (a tolerance of 0.1 % of its pixels).
  EXPECT_TRUE(WaitFor(
      [&] { return WindowPicture(ReadFile(png), held) && ChangedShare(idle, held, button, true) > 0.5; }, 10000))
      << "share of the button changed: " << ChangedShare(idle, held, button, true);
  EXPECT_LT(ChangedShare(idle, held, button, false), 0.001);
  Run("xdotool mouseup 1");
  // The list opens below the header; the button is back to its look.
  EXPECT_TRUE(WaitFor(
      [&] {
        return WindowPicture(ReadFile(png), released) && ChangedShare(idle, released, button, true) < 0.02 &&
               ChangedShare(idle, released, button, false) > 0.01;
      },
      10000))
      << "share of the button changed: " << ChangedShare(idle, released, button, true);
  Click(700, 306);  // Summary: the list closes
  Exit();
}

namespace {

// Down the scroll position's bar at the result list's right edge (x 631
// to 634 of the window): the rows of its knob (dark grey) and of its track
// (light grey); a list that fits shows neither.
void ScrollBarRows(const CGUIImageData& image, int& knob, int& track, int& firstKnob, int& lastKnob) {
  knob = track = 0;
  firstKnob = lastKnob = -1;
  for (int y = 10; y < 470; ++y) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * 800 + 633) * 4];
    if (p[0] < 150) {
      ++knob;
      if (firstKnob < 0) firstKnob = y;
      lastKnob = y;
    } else if (p[0] > 160 && p[0] < 225) {
      ++track;
    }
  }
}

}  // namespace

// A result list longer than the window shows where its visible part lies:
// a bar at its right edge whose knob is as long as the visible share and
// moves down to the end with the list.
TEST_F(EndToEnd, ALongResultListShowsItsScrollPosition) {
  MakeProject(false);
  Start();
  const std::string png = dir + "/window.png";
  Click(717, 25);  // Run test
  SaveWhenFinished("Test finished - ", 20000);
  CGUIImageData image;
  int knob = 0, track = 0, first = 0, last = 0;
  // The summary fits: no bar.
  ASSERT_TRUE(WindowPicture(ReadFile(png), image));
  ScrollBarRows(image, knob, track, first, last);
  EXPECT_EQ(0, knob + track);
  Click(777, 274);  // the filter's list
  Click(700, 338);  // All Tags: 36 lines of some 32 pixels in 456
  EXPECT_TRUE(WaitFor(
      [&] {
        if (!WindowPicture(ReadFile(png), image)) return false;
        ScrollBarRows(image, knob, track, first, last);
        return knob > 0;
      },
      10000));
  // The list shows some 40 % of its lines, from the top.
  EXPECT_GT(knob, 120);
  EXPECT_LT(knob, 260);
  EXPECT_EQ(460, knob + track);  // as high as the list, rows 10 to 469
  EXPECT_LT(first, 14);
  Click(300, 240);  // the list takes the focus
  Run("xdotool key End");
  EXPECT_TRUE(WaitFor(
      [&] {
        if (!WindowPicture(ReadFile(png), image)) return false;
        ScrollBarRows(image, knob, track, first, last);
        return last > 455;
      },
      10000))
      << "the knob ends at row " << last;
  EXPECT_GT(first, 200);
  Exit();
}
