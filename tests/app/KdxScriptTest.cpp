// kdx runs the scripts of a generated project on two simulated PLCs: the
// start screen's enter script sums 1 to 10 with a conditional skip and a
// backward jump and writes 55 to the PLC, runs a call key whose flagged
// argument comes back doubled, calls a nested script that pre-reads only
// the tag the outer run did not read, and changes to screen 2, which runs
// screen 1's leave script and its own enter script, which opens a pop-up.
// Both PLCs see the script blocks begin and end.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxOnDisplay.h"
#include "KdxProcess.h"

#include "tests/fixtures/DemoScreens.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/ScriptAssembler.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace Fixtures;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class KdxScripts : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxScripts() : AppTest::KdxDirs("kaveno-scripts"), plc(work), secondRecord(work + "/plc2-record.txt") {}
  void SetUp() override {
    if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb missing";
    display.reset(new VirtualDisplay);
    ASSERT_TRUE(display->Ok()) << "no virtual display";
    logPath = work + "/kdx.log";
    WriteProject();
  }
  void TearDown() override {
    AppTest::EndProcess(process);
    display.reset();
  }

  void WriteProject() {
    ProjectWriter writer = plc.Project("scripts", {"Value.Sum=0", "Value.Arg=21", "Value.Left=0", "Value.Fresh=3"});
    Communication second;
    second.name = "PLC2";
    second.extraLines = {"UpdateCycle=20", "RecordFile=" + secondRecord, "Value.Remote=4"};
    writer.AddCommunication(second);
    const uint32_t sum = writer.AddCommTag(0, "Sum", SpecOf(CodeInt32));
    const uint32_t arg = writer.AddCommTag(0, "Arg", SpecOf(CodeInt32));
    const uint32_t left = writer.AddCommTag(0, "Left", SpecOf(CodeInt16));
    const uint32_t fresh = writer.AddCommTag(0, "Fresh", SpecOf(CodeInt16));
    const uint32_t remote = writer.AddCommTag(1, "Remote", SpecOf(CodeInt16));
    const uint32_t i = writer.AddTag(SpecOf(CodeIntInt32));
    const uint32_t done = writer.AddTag(SpecOf(CodeIntUInt8));
    const uint32_t parameter = writer.AddTag(SpecOf(CodeIntInt32));

    ScriptSectionWriter scripts;
    // 0: the start screen's enter script.
    std::vector<AsmLine> main = SumOneToTen(sum, i, done);
    main.insert(main.end(), {{"", "writenow", {U32(sum)}},
                             {"", "call", {U8(4), U16(70)}},
                             {"", "writenow", {U32(arg)}},
                             {"", "call", {U8(0), U16(2)}},
                             {"", "screen", {U16(2), U8(0)}},
                             {"", "stop", {}}});
    scripts.AddScript({"Main", Assemble(main), {sum, remote}, {}, {2}});
    // 1: the start screen's leave script.
    scripts.AddScript({"Leave",
                       Assemble({{"", "set", {Tag(left), CU(1)}}, {"", "writenow", {U32(left)}}, {"", "stop", {}}}),
                       {},
                       {},
                       {}});
    // 2: called nested; Sum and Remote were read by the outer run already.
    scripts.AddScript({"Inner", Assemble({{"", "stop", {}}}), {sum, remote, fresh}, {}, {}});
    // 3: the call key's script doubles its parameter.
    scripts.AddScript({"Double",
                       Assemble({{"", "add", {Tag(parameter), Tag(parameter), Tag(parameter)}}, {"", "stop", {}}}),
                       {},
                       {},
                       {}});
    // 4: screen 2's enter script opens screen 3 as a pop-up.
    scripts.AddScript(
        {"Popup",
         Assemble({{"", "popup", {U16(3), U8(0), U16(10), U8(0), U16(10), U8(0), U8(0), U8(0)}}, {"", "stop", {}}}),
         {},
         {},
         {}});
    scripts.AddCallKey({3, 70, {{parameter, arg, true}}});
    scripts.AddExternalId(0, 1000);
    scripts.Install(writer);

    for (uint16_t id = 1; id <= 3; ++id) {
      ScreenSpec screen = DemoScreen(id, sum, 100);
      if (id == 1) {
        screen.enterScript = 0;
        screen.leaveScript = 1;
      }
      if (id == 2) screen.enterScript = 4;
      writer.AddScreenFile(id, "Screen_" + std::to_string(id) + ".kvs", BuildScreenFile(screen));
    }
    writer.SetPrefetchFile(BuildPrefetchFile({}).bytes);
    writer.AddLanguageText(0, 100, "<%0>");
    writer.WriteTo(project);
  }

  void Start() {
    std::vector<std::string> shown = env;
    shown.push_back("DISPLAY=" + display->Name());
    shown.push_back("SDL_VIDEODRIVER=x11");
    process.reset(
        new AppTest::KdxProcess({"-project", project, "-debug", "Debug4", "-dbglogpath", logPath}, work, shown));
  }

  std::string Log() const { return AppTest::ReadFile(logPath); }

  std::unique_ptr<VirtualDisplay> display;
  std::unique_ptr<AppTest::KdxProcess> process;
  AppTest::PlcFiles plc;
  std::string secondRecord;
  std::string logPath;
};

// A key button on the start screen calls the summing script through the
// special function that runs a script (a button names it by its index).
class KdxScriptButton : public AppTest::KdxOnDisplay {
 protected:
  KdxScriptButton() : AppTest::KdxOnDisplay("KdxScriptButton") {}
  void WriteProject() override {
    ProjectWriter writer = plc.Project("script-button", {"Value.Sum=0"});
    const uint32_t sum = writer.AddCommTag(0, "Sum", SpecOf(CodeInt32));
    const uint32_t i = writer.AddTag(SpecOf(CodeIntInt32));
    const uint32_t done = writer.AddTag(SpecOf(CodeIntUInt8));
    ScriptSectionWriter scripts;
    std::vector<AsmLine> code = SumOneToTen(sum, i, done);
    code.insert(code.end(), {{"", "writenow", {U32(sum)}}, {"", "stop", {}}});
    scripts.AddScript({"Sum", Assemble(code), {sum}, {}, {}});
    scripts.AddExternalId(0, 1000);
    scripts.Install(writer);
    writer.AddIdByte(0x00B5, 0x01);  // buttons of screens may call scripts

    ScreenSpec screen = DemoScreen(1, sum, 100);
    ItemSpec key;
    key.typeId = 2000;
    key.index = 90;
    key.left = 300, key.top = 300, key.right = 500, key.bottom = 400;
    key.touch = 1;
    key.record = KeyButtonRecord(0x00B5, 1, 1, 0, 0, 0);
    screen.items.push_back(key);
    writer.AddScreenFile(1, "Screen_1.kvs", BuildScreenFile(screen));
    writer.SetPrefetchFile(BuildPrefetchFile({}).bytes);
    writer.AddLanguageText(0, 100, "<%0>");
    writer.WriteTo(project);
  }
};

}  // namespace

TEST_F(KdxScriptButton, AKeyButtonRunsAScript) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  EXPECT_NE(55, plc.LastWrite("Sum"));
  ClickAt(400, 350);
  EXPECT_TRUE(PlcGets("Sum", 55)) << plc.Record() << Log();
  EXPECT_EQ(std::string::npos, Log().find("Error in script")) << Log();
}

TEST_F(KdxScripts, EnterAndLeaveScriptsRunWithTheirTagsAndBlocks) {
  Start();
  ASSERT_TRUE(AppTest::WaitFor(60000, [&] { return plc.LastWrite("Left") == 1 || !process->IsRunning(); }))
      << process->Stderr() << plc.Record() << Log();
  EXPECT_EQ(55, plc.LastWrite("Sum"));
  // The call key copied 21 in; the doubled parameter came back.
  EXPECT_EQ(42, plc.LastWrite("Arg"));
  const std::string log = Log();
  // The outer run read Sum and Remote, one read per communication, the
  // call key its argument, and the nested run only Fresh.
  EXPECT_EQ(3u, Count(log, "Reading 1 tag(s) of communication 0 before a script run")) << log;
  EXPECT_EQ(1u, Count(log, "Reading 1 tag(s) of communication 1 before a script run")) << log;
  EXPECT_EQ(0u, Count(log, "Error in script")) << log;
  // Screen 2's enter script opened screen 3 as a pop-up.
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return Log().find("(3) | ") != std::string::npos; })) << Log();
  // Every communication hears the script blocks: the enter script's (with
  // the call key's own block inside it) and the leave script's.
  const std::string first = plc.Record(), second = AppTest::ReadFile(secondRecord);
  for (const std::string* record : {&first, &second}) {
    EXPECT_GE(Count(*record, "command ScriptStart"), 3u) << *record;
    EXPECT_EQ(Count(*record, "command ScriptStart"), Count(*record, "command ScriptEnd")) << *record;
  }
}
