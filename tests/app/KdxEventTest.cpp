// kdx runs a project's events end to end on an event clock that stands at
// 07:59:50 and moves a second per event cycle (the project's cycle
// time is 0: a cycle on every pass of the main loop) until past 08:31:00:
// the start-up event fires once, a compare event on its 10-second grid, a
// daily event at 08:00:00 and an hourly event at minute 30 once each, the
// hourly event's screen-change trigger logs its line and the screen
// changes, and a value-change event fires once when the PLC changes its tag
// and runs its script, which increments another tag.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxProcess.h"

#include "tests/fixtures/DemoScreens.h"
#include "tests/fixtures/EventSectionWriter.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScriptAssembler.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Fixtures::EventSectionWriter;
using Fixtures::EventSpec;
using Fixtures::EventTriggerSpec;

// One "Event of type T fires at D hh:mm:ss tick N" line of the log.
struct Firing {
  int type;
  std::string time;  // hh:mm:ss
  uint32_t tick;
};

std::vector<Firing> Firings(const std::string& log) {
  std::vector<Firing> out;
  std::istringstream lines(log);
  const std::string marker = "Event of type ";
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    std::istringstream fields(line.substr(at + marker.size()));
    Firing f;
    std::string fires, word, date, tick;
    fields >> f.type >> fires >> word >> date >> f.time >> tick >> f.tick;
    if (fields) out.push_back(f);
  }
  return out;
}

// Seconds since midnight of "hh:mm:ss".
std::size_t SecondsOf(const std::string& time) {
  return std::size_t(std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 +
                     std::stoi(time.substr(6, 2)));
}

class KdxEvents : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxEvents() : AppTest::KdxDirs("kaveno-events"), plc(work) {}
  void SetUp() override {
    if (!Fixtures::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb missing";
    display.reset(new Fixtures::VirtualDisplay);
    ASSERT_TRUE(display->Ok()) << "no virtual display";
    logPath = work + "/kdx.log";
  }
  void TearDown() override {
    AppTest::EndProcess(process);
    display.reset();
  }

  void WriteProject() {
    Fixtures::ProjectWriter writer = plc.Project("events", {"Value.A=0", "Value.B=0"});
    const uint32_t a = writer.AddCommTag(0, "A", Fixtures::SpecOf(Fixtures::CodeInt32));
    const uint32_t b = writer.AddCommTag(0, "B", Fixtures::SpecOf(Fixtures::CodeInt32));
    Fixtures::TagSpec c = Fixtures::SpecOf(Fixtures::CodeInt32);
    c.initial = 20;
    const uint32_t cId = writer.AddTag(c);
    Fixtures::AddDemoScreens(writer, a);

    // Script 0 adds 1 to B and writes it to the PLC at once.
    Fixtures::ScriptSectionWriter scripts;
    scripts.AddScript({"IncrementB",
                       Fixtures::Assemble({{"", "add", {Fixtures::Tag(b), Fixtures::Tag(b), Fixtures::CU(1)}},
                                           {"", "writenow", {Fixtures::U32(b)}},
                                           {"", "stop", {}}}),
                       {b},
                       {},
                       {}});
    scripts.Install(writer);

    EventSectionWriter events;
    events.SetCycleTime(0);
    auto marker = [&](uint32_t n) { return events.AddTrigger(EventTriggerSpec::Mqtt(n)); };
    const uint32_t toScreen2 = events.AddTrigger(EventTriggerSpec::Screen(2));
    events.AddEvent(EventSpec{
        4, 0, 0, {marker(1), events.AddTrigger(EventTriggerSpec::Script(0))}, EventSectionWriter::WordRecord(a)});
    // C > 10 from the start, repeated every 10 s.
    events.AddEvent(EventSpec{1, 1, 10, {marker(2)}, EventSectionWriter::CompareRecord(cId, 2, 10)});
    // Every weekday at 08:00:00; every hour at minute 30.
    events.AddEvent(EventSpec{10, 0, 0, {marker(3)}, EventSectionWriter::TimeRecord({0x7F, 8, 0, 0})});
    events.AddEvent(EventSpec{12, 0, 0, {marker(4), toScreen2}, EventSectionWriter::WordRecord(30)});
    events.AddEvent(EventSpec{20, 0, 0, {marker(5)}, {}});
    events.AddTo(writer);
    writer.WriteTo(project);
  }

  void Start() {
    std::vector<std::string> more = env;
    more.push_back("DISPLAY=" + display->Name());
    more.push_back("SDL_VIDEODRIVER=x11");
    more.push_back("KAVENO_EVENT_CLOCK=2026-12-18 07:59:50;1000");
    process.reset(new AppTest::KdxProcess({"-project", project, "-debug", "Debug4", "-logfilter",
                                           "EventTrigger,ScreenChangeTime,Application", "-dbglogpath", logPath},
                                          work, more));
  }

  std::string Log() const { return AppTest::ReadFile(logPath); }
  bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }

  std::unique_ptr<Fixtures::VirtualDisplay> display;
  std::unique_ptr<AppTest::KdxProcess> process;
  AppTest::PlcFiles plc;
  std::string logPath;
};

}  // namespace

TEST_F(KdxEvents, FiringsOnASteppedClockMatchTheTable) {
  WriteProject();
  Start();
  // The start-up event fires at the end of the boot; then the PLC changes A.
  ASSERT_TRUE(AppTest::WaitFor(60000, [&] { return LogHas("Event of type 20 fires") || !process->IsRunning(); }))
      << process->Stderr() << Log();
  ASSERT_TRUE(plc.Writes("A=1\n"));
  ASSERT_TRUE(AppTest::WaitFor(120000, [&] { return LogHas(" 08:31:0") || !process->IsRunning(); }))
      << process->Stderr() << Log();
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return LogHas("Event of type 4 fires"); })) << Log();
  // The value-change event's script incremented B once, and B went to the PLC.
  EXPECT_TRUE(AppTest::WaitFor(30000, [&] { return plc.LastWrite("B") == 1; })) << plc.Record() << Log();
  AppTest::EndProcess(process);
  const std::string log = Log();

  std::map<int, std::vector<Firing>> byType;
  for (const Firing& f : Firings(log))
    if (f.time <= "08:31:00") byType[f.type].push_back(f);

  // The boot ends on the first or the second main-loop pass, as the first
  // screen's drawing and the loop meet (a slow machine or a sanitizer
  // build takes the second): the clock steps once a pass.
  ASSERT_EQ(byType[20].size(), 1u) << log;
  const Firing& startUp = byType[20].front();
  EXPECT_LE(startUp.time, std::string("07:59:51")) << log;
  // The compare event holds from the start: it fires at the first cycle
  // after the boot, a step later (the runtime clock, refreshed after the
  // step, still shows the second before it), then every 10 s to 08:31:00.
  ASSERT_FALSE(byType[1].empty()) << log;
  const Firing& compared = byType[1].front();
  EXPECT_EQ(compared.tick, startUp.tick + 1000u) << log;
  EXPECT_LE(compared.time, std::string("07:59:51")) << log;
  const std::size_t repeats = 1 + (SecondsOf("08:31:00") - SecondsOf(compared.time)) / 10;

  struct Row {
    int type;
    std::size_t count;
    std::string first;  // the time of the first firing; empty: any
  };
  const Row table[] = {
      {10, 1, "08:00:00"},  // daily, once in its window
      {12, 1, "08:30:00"},  // hourly at minute 30
      {1, repeats, ""},     // every 10 s from the first cycle
      {4, 1, ""},           // the PLC's one change of A
  };
  for (const Row& row : table) {
    const std::vector<Firing>& seen = byType[row.type];
    ASSERT_EQ(seen.size(), row.count) << "type " << row.type << "\n" << log;
    if (!row.first.empty()) {
      EXPECT_EQ(seen.front().time, row.first) << "type " << row.type;
    }
  }
  // The repeat keeps its grid on the event clock's tick, across its wrap.
  const std::vector<Firing>& grid = byType[1];
  for (std::size_t i = 1; i < grid.size(); ++i)
    ASSERT_EQ(grid[i].tick - grid[i - 1].tick, 10000u) << "firing " << i << " at " << grid[i].time;
  EXPECT_LT(grid.back().tick, grid.front().tick) << "the run crosses the tick counter's wrap";

  // The hourly event's triggers: its marker and the screen change, done.
  EXPECT_NE(log.find("[MTSTART]: SendMqttMessage_DoExecute_4"), std::string::npos);
  const std::size_t change = log.find("[EventTrigger]: Triggered a screen change to 2");
  ASSERT_NE(change, std::string::npos) << log;
  EXPECT_NE(log.find("Screen_2\t", change), std::string::npos) << "the screen change completes\n" << log;
}
