// The start-up checks of the device through the real kdx: a start after a
// power failure and an outdated operating-system image are refused with
// exit code 5 and their texts, and the log begins with the version line.
#include "AppTestSupport.h"
#include "KdxProcess.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fixtures/ProjectWriter.h"

namespace {

// Each test gets a freshly written project with one tag, sets its board file or extra arguments,
// starts the program through Run and waits for its exit before it looks at stderr or the log. The
// fixture owns the process, so the pointer from Run holds until the next Run or the end of the
// test.
class KdxStartupChecks : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxStartupChecks() : AppTest::KdxDirs("kaveno-kdxchk") {}
  void SetUp() override {
    Fixtures::ProjectWriter writer("demo");
    Fixtures::Communication comm;
    comm.name = "PLC1";
    writer.AddCommunication(comm);
    Fixtures::TagSpec tag;
    tag.code = Fixtures::CodeUInt32;
    writer.AddCommTag(0, "Tag0", tag);
    writer.WriteTo(project, Fixtures::Break::None);
  }
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // later Run; a second call replaces the earlier settings.
  void Board(const std::string& settings) { std::ofstream(deviceDir + "/board.ini") << "[Board]\n" << settings; }
  AppTest::KdxProcess* Run(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"-project", project, "-readonly", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    // The new process starts before reset destroys a previous one, so a second Run in one test
    // briefly has both alive.
    process.reset(new AppTest::KdxProcess(args, work, env));
    return process.get();
  }
  std::unique_ptr<AppTest::KdxProcess> process;
};

TEST_F(KdxStartupChecks, PowerFailIsRefused) {
  Board("Status=1\n");
  AppTest::KdxProcess* p = Run();
  EXPECT_EQ(5, p->Wait());
  EXPECT_NE(std::string::npos, p->Stderr().find("Startup after power fail denied. Please reboot the panel."))
      << p->Stderr();
}

TEST_F(KdxStartupChecks, OutdatedOperatingSystemIsRefused) {
  // The suffix after the number must not show up in the message, which names 3.7.1 alone.
  Board("Info6=3.7.1 beta\n");
  AppTest::KdxProcess* p = Run();
  EXPECT_EQ(5, p->Wait());
  EXPECT_NE(std::string::npos,
            p->Stderr().find("The OS version running on this device is outdated (version 3.7.1). Please install at "
                             "least version 3.8.0"))
      << p->Stderr();
}

TEST_F(KdxStartupChecks, TheLogStartsWithTheVersionLine) {
  const std::string log = work + "/kdx.log";
  AppTest::KdxProcess* p = Run({"-debug", "Info", "-dbglogpath", log});
  EXPECT_EQ(0, p->Wait());
  const std::string text = AppTest::ReadFile(log);
  EXPECT_NE(std::string::npos, text.find("Info: KDX version: 10.6.13 (47549) \n")) << text;
  // Compares first occurrences; a missing version text gives npos, the largest offset, and fails
  // here too.
  EXPECT_LT(text.find("KDX version"), text.find("CommandLine: "));
}

}  // namespace
