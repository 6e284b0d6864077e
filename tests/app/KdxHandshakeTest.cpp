// The control/status handshake of the real kdx through the simulated PLC:
// the PLC raises its requests through the PLC's control file, and the test
// watches the status words the runtime writes back (the PLC's record
// file), the debug log and the simulated touch controller.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxProcess.h"

#include "tests/fixtures/ProjectWriter.h"

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using AppTest::KdxProcess;
using AppTest::ReadFile;

class KdxHandshake : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxHandshake() : AppTest::KdxDirs("kaveno-cs"), plc(work) {}
  void SetUp() override {
    logPath = work + "/kdx.log";
    WriteProject();
  }
  void TearDown() override { AppTest::EndProcess(process); }

  void WriteProject() {
    Fixtures::ProjectWriter writer = plc.Project("demo", {"Value.Alarm0=false"});
    // The bit tags that the error refresh reads again.
    writer.AddCommTag(0, "Alarm0", Fixtures::SpecOf(Fixtures::CodeBit));
    writer.WriteTo(project);
  }

  void Start() { AppTest::StartForHandshake(process, *this, logPath); }

  // The PLC program writes its control words.
  void PlcWrites(const std::string& lines) { ASSERT_TRUE(plc.Writes(lines)); }

  std::string Log() const { return ReadFile(logPath); }

  long LastWrite(const std::string& address) const { return plc.LastWrite(address); }

  bool WaitForWrite(const std::string& address, const std::function<bool(long)>& test) {
    return AppTest::WaitFor(30000, [&] { return test(LastWrite(address)); });
  }

  std::size_t Count(const std::string& text) const {
    const std::string log = Log();
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  // The simulated touch controller's last enable (1) or disable (0) request.
  std::string TouchEnabled() const {
    boost::property_tree::ptree board;
    try {
      boost::property_tree::read_ini(deviceDir + "/board.ini", board);
    } catch (const std::exception&) {
      return std::string();
    }
    return board.get<std::string>("Touch.Enabled", "");
  }

  AppTest::PlcFiles plc;
  std::string logPath;
  std::unique_ptr<KdxProcess> process;
};

TEST_F(KdxHandshake, ErrorRefreshReachesTheAlarmServiceAndIsAcknowledged) {
  Start();
  const std::string refreshed = "Alarms refreshed after the error refresh";
  EXPECT_EQ(0u, Count(refreshed));
  // Control word 0 bit 5: the PLC asks for an error refresh.
  PlcWrites("CW0=32\n");
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return Count(refreshed) == 1; })) << Log();
  EXPECT_NE(std::string::npos, Log().find("Start error refresh"));
  // The acknowledge (status word 0 bits 5-7) stays until the PLC withdraws
  // its request.
  ASSERT_TRUE(WaitForWrite("SW0", [](long v) { return v >= 0 && (v & 0xE0) == 0xE0; })) << plc.Record();
  PlcWrites("CW0=0\n");
  ASSERT_TRUE(WaitForWrite("SW0", [](long v) { return v >= 0 && (v & 0xE0) == 0; })) << plc.Record();
  // A second request refreshes again.
  PlcWrites("CW0=64\n");
  EXPECT_TRUE(AppTest::WaitFor(30000, [&] { return Count(refreshed) == 2; })) << Log();
}

TEST_F(KdxHandshake, TouchLockBitLocksTheTouchScreen) {
  Start();
  // Control word 2 bit 1: the PLC locks the touch screen.
  PlcWrites("CW2=2\n");
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return Log().find("Touch locked by the PLC") != std::string::npos; }))
      << Log();
  EXPECT_EQ("0", TouchEnabled());
  PlcWrites("CW2=0\n");
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return Log().find("Touch unlocked by the PLC") != std::string::npos; }))
      << Log();
  EXPECT_EQ("1", TouchEnabled());
}

}  // namespace
