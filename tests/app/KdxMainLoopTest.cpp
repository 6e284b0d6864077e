// The real kdx's main loop, end to end over a project with a simulated PLC:
// the clock values change once a second, the system values are refreshed
// every five seconds, and a power failure reported by the simulated board
// ends the runtime in order.
#include "AppTestSupport.h"
#include "KdxProcess.h"

#include "platform/drivers/DriverSettings.h"
#include "tests/fixtures/ProjectWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using AppTest::KdxProcess;
using AppTest::ReadFile;

class KdxMainLoop : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxMainLoop() : AppTest::KdxDirs("kaveno-loop") {}
  void TearDown() override { process.reset(); }
  // A project with one simulated PLC and the system values of the uptime
  // (148), of the available memory (17) and of the alarm history (130).
  void WriteProject() {
    Fixtures::ProjectWriter writer("demo");
    Fixtures::Communication comm;
    comm.name = "PLC1";
    writer.AddCommunication(comm);
    Fixtures::TagSpec tag;
    tag.code = Fixtures::CodeUInt32;
    writer.AddCommTag(0, "Counter", tag);
    for (uint8_t id : {148, 17}) {
      Fixtures::TagSpec value;
      value.code = Fixtures::CodeSysUInt32;
      value.functionId = id;
      writer.AddTag(value);
    }
    AppTest::AddHistoryFullTag(writer);
    writer.WriteTo(project);
  }
  std::string LogPath() const { return work + "/loop.log"; }
  std::string Log() const { return ReadFile(LogPath()); }
  // Starts kdx and waits until its project is read.
  KdxProcess& Start(const std::string& level, const std::string& channels, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"-project",    project,  "-debug", level, "-logfilter", channels + ",Application",
                                     "-dbglogpath", LogPath()};
    args.insert(args.end(), more.begin(), more.end());
    process.reset(new KdxProcess(args, work, env));
    EXPECT_TRUE(AppTest::WaitFor(
        15000, [this] { return Log().find("[MTSTOP]: ReadProject") != std::string::npos || !process->IsRunning(); }));
    return *process;
  }
  // The numbers that follow the text on the log's lines, in order.
  std::vector<unsigned long> NumbersAfter(const std::string& text) const {
    std::vector<unsigned long> numbers;
    std::istringstream lines(Log());
    for (std::string line; std::getline(lines, line);) {
      const size_t at = line.find(text);
      if (at != std::string::npos) numbers.push_back(std::strtoul(line.c_str() + at + text.size(), nullptr, 10));
    }
    return numbers;
  }

  std::unique_ptr<KdxProcess> process;
};

TEST_F(KdxMainLoop, ClockValuesChangeOnceASecondAndSystemValuesEveryFive) {
  WriteProject();
  KdxProcess& kdx = Start("Debug4", "MainLoop,SystemValue");
  ASSERT_TRUE(kdx.IsRunning()) << kdx.Stderr();
  // Four uptimes and two refreshes of the available memory.
  EXPECT_TRUE(AppTest::WaitFor(30000, [this] {
    return NumbersAfter("Clock values: uptime ").size() >= 4 && NumbersAfter("Unused RAM:").size() >= 2;
  })) << Log();
  kdx.Terminate();
  EXPECT_EQ(0, kdx.Wait()) << kdx.Stderr();
  const std::vector<unsigned long> uptimes = NumbersAfter("Clock values: uptime ");
  ASSERT_GE(uptimes.size(), 4u) << Log();
  // One line a second. A tick may come a little late and the next one on
  // time, so two lines may show the same second, and a late one may skip
  // a second; over the run the uptime grows with the lines.
  for (size_t i = 1; i < uptimes.size(); ++i) {
    EXPECT_GE(uptimes[i], uptimes[i - 1]) << Log();
    EXPECT_LE(uptimes[i], uptimes[i - 1] + 2) << Log();
  }
  EXPECT_GE(uptimes.back() - uptimes.front(), (uptimes.size() - 1) / 2) << Log();
  const size_t refreshes = NumbersAfter("Unused RAM:").size();
  EXPECT_LE(refreshes, uptimes.size() / 5 + 2) << Log();
}

// In the runtime with a display and in the web daemon alike.
TEST_F(KdxMainLoop, PowerFailureAtTheBoardEndsTheRuntime) {
  WriteProject();
  for (const std::vector<std::string>& mode :
       std::vector<std::vector<std::string>>{{}, {"-webdaemon", "-nogui", "-q2qport", "0"}}) {
    const std::string name = mode.empty() ? "display runtime" : "web daemon";
    KdxProcess& kdx = Start("Test", "MainLoop", mode);
    ASSERT_TRUE(kdx.IsRunning()) << name << kdx.Stderr();
    // The main loop runs: without a power failure it goes on.
    EXPECT_EQ(-1, kdx.Wait(1500)) << name;
    const std::string testDevice = AppTest::DeviceDir();
    setenv("KAVENO_DEVICE_DIR", deviceDir.c_str(), 1);
    drivers::PutNumber("Board.PendingEvent", 1);
    setenv("KAVENO_DEVICE_DIR", testDevice.c_str(), 1);
    EXPECT_EQ(0, kdx.Wait(20000)) << name << kdx.Stderr();
    EXPECT_NE(std::string::npos, Log().find("Power failure: shutting down")) << name << Log();
    std::remove(LogPath().c_str());
  }
}

}  // namespace
