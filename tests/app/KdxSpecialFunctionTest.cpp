// Special functions of the real kdx, run by the PLC's function requests
// through the control/status exchange of the simulated PLC, on a private
// virtual display: a second communication switched off and quiet, an
// external program started with its path and arguments from tags, and the
// shut-down; the effects are read from the PLC's records, the user action
// log and the application state.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxProcess.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using AppTest::KdxProcess;
using AppTest::ReadFile;

// Communication off (persistent), quiet, the external program by tags and shut-down.
const std::uint16_t PersistentOffOfSecond = 0x0B1B;
const std::uint16_t QuietOfSecond = 0x0B41;
const std::uint16_t ExecuteByTags = 0x00D1;
const std::uint16_t ShutDown = 0x0064;
const std::uint16_t Reboot = 0x0063;
const std::uint16_t Restart = 0x0062;
// Allowed from screens only: the PLC may not run it.
const std::uint16_t ScreenOnly = 0x0B1A;

class KdxSpecialFunction : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxSpecialFunction() : AppTest::KdxDirs("kaveno-sf"), plc(work) {}

  void SetUp() override {
    if (!Fixtures::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb missing";
    display.reset(new Fixtures::VirtualDisplay);
    ASSERT_TRUE(display->Ok()) << "no virtual display";
    logPath = work + "/kdx.log";
    secondRecord = work + "/plc2-record.txt";
    dataDir = work + "/data/";
    logDir = dataDir + "userlog";
    touched = work + "/started by the PLC";
    WriteProject();
  }
  void TearDown() override {
    AppTest::EndProcess(process);
    display.reset();
  }

  void WriteProject() {
    Fixtures::ProjectWriter writer =
        plc.Project("demo", {"Value.Program=/usr/bin/touch", "Value.Arguments=\"" + touched + "\""});
    Fixtures::Communication second;
    second.name = "PLC2";
    second.extraLines = {"UpdateCycle=20", "RecordFile=" + secondRecord};
    writer.AddCommunication(second);
    // The function request's id and parameters (control words 3 to 5)
    // and their echo in the status words.
    Fixtures::TagSpec word;
    word.code = Fixtures::CodeSysUInt16;
    for (std::uint8_t id : {AppTest::PlcFiles::ControlWordId, AppTest::PlcFiles::StatusWordId})
      for (int i = 3; i < 6; ++i) {
        word.functionId = id;
        writer.AddCommTag(0, (id == AppTest::PlcFiles::ControlWordId ? "CW" : "SW") + std::to_string(i), word);
      }
    Fixtures::TagSpec text = Fixtures::SpecOf(Fixtures::CodeString);
    program = writer.AddCommTag(0, "Program", text);
    arguments = writer.AddCommTag(0, "Arguments", text);
    for (std::uint16_t id : {PersistentOffOfSecond, QuietOfSecond, ExecuteByTags, ShutDown, Reboot, Restart})
      writer.AddIdByte(id, 0x04);
    writer.AddIdByte(ScreenOnly, 0x01);
    // A user action log in the data folder.
    const std::uint32_t dataText = 7001, logText = 7002;
    writer.AddHeaderText(dataText, dataDir);
    writer.AddHeaderText(logText, logDir);
    const auto put = [&writer](std::size_t offset, std::uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) writer.SetHeaderByte(offset + i, std::uint8_t(value >> (8 * i)));
    };
    put(180, dataText, 4);
    put(453, 0x01, 1);
    put(454, 100, 2);
    put(456, 5, 2);
    put(458, 0, 2);
    put(460, logText, 4);
    writer.WriteTo(project);
  }

  void Start() {
    std::vector<std::string> shown = env;
    shown.push_back("DISPLAY=" + display->Name());
    shown.push_back("SDL_VIDEODRIVER=x11");
    process.reset(new KdxProcess({"-project", project, "-debug", "Debug4", "-dbglogpath", logPath}, work, shown));
    ASSERT_TRUE(AppTest::WaitFor(60000, [&] {
      return Log().find("Control/status requests reach the runtime environment") != std::string::npos ||
             !process->IsRunning();
    })) << Log();
    ASSERT_TRUE(process->IsRunning()) << process->Stderr() << Log();
  }

  // The PLC asks for a function (with the value 1 when on is set) as a PLC
  // program does: it waits until the runtime has acknowledged it (status
  // word 2 bit 15, set while the function runs), withdraws the request and
  // waits until the acknowledge is gone before it asks for the next one.
  void Request(std::uint16_t id, bool on, std::uint16_t first = 0, std::uint16_t second = 0) {
    std::ostringstream words;
    words << "CW3=" << id << "\nCW4=" << first << "\nCW5=" << second << "\nCW2=" << (on ? 0xC000 : 0x8000) << "\n";
    ASSERT_TRUE(plc.Writes(words.str()));
    ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return Acknowledged(); })) << plc.Record() << Log();
    ASSERT_TRUE(plc.Writes("CW2=0\n"));
    ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return !Acknowledged(); })) << plc.Record() << Log();
  }

  // The runtime's function acknowledge as the PLC holds it.
  bool Acknowledged() const {
    const long word = plc.LastWrite("SW2");
    return word >= 0 && (word & 0x8000) != 0;
  }

  // A request that ends the runtime: no acknowledge is waited for.
  void FinalRequest(std::uint16_t id) {
    std::ostringstream words;
    words << "CW3=" << id << "\nCW4=0\nCW5=0\nCW2=32768\n";
    ASSERT_TRUE(plc.Writes(words.str()));
  }

  std::string Log() const { return ReadFile(logPath); }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  std::string UserLog() const {
    const std::string name = AppTest::FirstFileIn(logDir);
    std::string text;
    for (char c : ReadFile(logDir + "/" + name))
      if (c != '\0') text += c;
    return text;
  }

  AppTest::PlcFiles plc;
  std::unique_ptr<Fixtures::VirtualDisplay> display;
  std::string logPath, secondRecord, dataDir, logDir, touched;
  std::uint32_t program = 0, arguments = 0;
  std::unique_ptr<KdxProcess> process;
};

TEST_F(KdxSpecialFunction, PlcRequestsSwitchCommunicationsStartAProgramAndShutDown) {
  Start();
  // Refused for the PLC by the project's caller mask: nothing switches.
  Request(ScreenOnly, true);
  // The second communication goes off, persistently.
  Request(PersistentOffOfSecond, true);
  ASSERT_TRUE(AppTest::WaitFor(
      30000, [&] { return ReadFile(secondRecord).find("command CommunicationOff") != std::string::npos; }))
      << ReadFile(secondRecord) << plc.Record() << Log();
  // ... and quiet.
  Request(QuietOfSecond, true);
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] {
    return ReadFile(secondRecord).find("command PlainCommandA") != std::string::npos;
  })) << ReadFile(secondRecord);
  // The program and its argument come from the PLC's text tags.
  Request(ExecuteByTags, false, std::uint16_t(program), std::uint16_t(arguments));
  // The request's words come back as their echo in status words 3 to 5.
  EXPECT_EQ(long(ExecuteByTags), plc.LastWrite("SW3")) << plc.Record();
  EXPECT_EQ(long(std::uint16_t(program)), plc.LastWrite("SW4")) << plc.Record();
  EXPECT_EQ(long(std::uint16_t(arguments)), plc.LastWrite("SW5")) << plc.Record();
  EXPECT_TRUE(AppTest::WaitFor(30000, [&] { return std::ifstream(touched).good(); })) << Log();
  // The shut-down ends the runtime in order.
  FinalRequest(ShutDown);
  EXPECT_EQ(0, process->Wait(30000)) << process->Stderr() << Log();

  const std::string userLog = UserLog();
  EXPECT_NE(std::string::npos, userLog.find("<Persistent on Connection>\t\t 1 (Off)")) << userLog;
  EXPECT_NE(std::string::npos, userLog.find("<Quiet On/Off on Connection>\t\t 1 (On)")) << userLog;
  EXPECT_NE(std::string::npos, userLog.find("/usr/bin/touch \"" + touched + "\"")) << userLog;
  EXPECT_NE(std::string::npos, userLog.find("<Shut Down>")) << userLog;
  // Only the screen-only function's communication stayed as it was: one switch in all.
  const std::string record = ReadFile(secondRecord);
  EXPECT_EQ(record.find("command CommunicationOff"), record.rfind("command CommunicationOff")) << record;
  // The next start keeps the second communication off.
  const std::string state = ReadFile(dataDir + "AppState");
  EXPECT_NE(std::string::npos, state.find("Off=2")) << state;
}

TEST_F(KdxSpecialFunction, RebootAndRestartEndTheRuntimeThroughTheShutdownManager) {
  Start();
  FinalRequest(Reboot);
  EXPECT_EQ(0, process->Wait(30000)) << process->Stderr() << Log();
  // The simulated board records the reboot that the runtime asked for at its end.
  EXPECT_NE(std::string::npos, ReadFile(deviceDir + "/board.ini").find("RebootCount=1"))
      << ReadFile(deviceDir + "/board.ini");
  EXPECT_NE(std::string::npos, UserLog().find("<Boot System>")) << UserLog();

  // A restart ends the runtime in order and starts it again on the same
  // project: the process's program comes up a second time.
  plc.Writes("CW2=0\n");
  const std::string ready = "Control/status requests reach the runtime environment";
  // The log still holds the first run's lines: this run is ready once it
  // has added its own.
  const std::size_t before = Count(Log(), ready);
  Start();
  ASSERT_TRUE(AppTest::WaitFor(60000, [&] { return Count(Log(), ready) > before || !process->IsRunning(); }))
      << process->Stderr() << Log();
  const std::size_t starts = Count(Log(), "CommandLine: "), readies = Count(Log(), ready);
  FinalRequest(Restart);
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return Log().find("Restart after the shutdown") != std::string::npos; }))
      << process->Stderr() << Log();
  // The request is withdrawn while the new start is still booting, as a
  // PLC does once the function has run.
  ASSERT_TRUE(plc.Writes("CW2=0\n"));
  ASSERT_TRUE(AppTest::WaitFor(60000, [&] { return Count(Log(), ready) > readies || !process->IsRunning(); }))
      << process->Stderr() << Log();
  ASSERT_TRUE(process->IsRunning()) << process->Stderr() << Log();
  const std::string log = Log();
  EXPECT_EQ(starts + 1, Count(log, "CommandLine: ")) << log;
  EXPECT_NE(std::string::npos, log.find("CommandLine: ", log.find("Restart after the shutdown"))) << log;
  EXPECT_NE(std::string::npos, UserLog().find("<Restart Runtime>")) << UserLog();
  EXPECT_EQ(std::string::npos, ReadFile(deviceDir + "/board.ini").find("RebootCount=2"));
  // The new start ends as any other.
  FinalRequest(ShutDown);
  EXPECT_EQ(0, process->Wait(30000)) << process->Stderr() << Log();
}

}  // namespace
