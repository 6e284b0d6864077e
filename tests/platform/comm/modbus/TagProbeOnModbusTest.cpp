// tagprobe end to end on a Modbus TCP device: pymodbus's server on loopback
// holds a known register image, the project's communication maps tags of
// every type to it (Driver=ModbusTcp in comm.ini). The real program on a
// private virtual display, driven by real clicks (xdotool): run the test,
// pick "All Tags", save; output.txt classifies every tag as the table
// says, and the values the tool read (its debug log) are what mbpoll reads
// from the same registers. Skipped where Xvfb, xdotool, pymodbus or mbpoll
// is missing.
#include "tests/fixtures/ModbusServer.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/TagProbeOnDisplay.h"

#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Fixtures::TagProbeE2E;

// Holding registers 0..11, input registers 0..1, coils 0..2, discrete
// inputs 0..1 of unit 1; nothing else.
const char* const kImage =
    R"({"1": {"hr": [[0, [1200, 65534, 1, 4464, 16812, 0, 18533, 27756, 28416, 37, 31072, 65534]]],
  "ir": [[0, [42, 43]]], "co": [[0, [1, 0, 1]]], "di": [[0, [0, 1]]]}})";

// One tag of the project: its name, data type, registration, mapping; how
// the tool classifies it, and what mbpoll reads at its registers (mbpoll's
// -t, first address, word order) and the tool's log shows for it.
struct TagRow {
  const char* name;
  std::uint8_t code;
  std::uint8_t options;
  const char* map;
  const char* line;        // the tag's line of output.txt after its name
  const char* mbpollType;  // empty: no mbpoll comparison
  unsigned address;
  bool bigEndian;
  const char* value;  // as the tool's log shows it
};

constexpr std::uint8_t kRead = 0x01, kWrite = 0x08, kReadWrite = kRead | kWrite;

const TagRow kTags[] = {
    {"Speed", Fixtures::CodeInt16, kReadWrite, "holding:0", " Success ", "4", 0, true, "1200"},
    {"Raw", Fixtures::CodeUInt16, kReadWrite, "holding:1", " Success ", "4", 1, true, "65534"},
    {"Count", Fixtures::CodeUInt32, kReadWrite, "holding:2:uint32", " Success ", "4:int", 2, true, "70000"},
    {"Temperature", Fixtures::CodeFloat, kReadWrite, "holding:4:float", " Success ", "4:float", 4, true, "21.5"},
    {"Recipe", Fixtures::CodeString, kReadWrite, "holding:6:string3", " Success ", "", 0, true, "Hello"},
    {"Alarm", Fixtures::CodeBool, kRead, "holding:9:bit5", " Success ", "", 0, true, "true"},
    {"Total", Fixtures::CodeInt32, kReadWrite, "holding:10:int32:low", " Success ", "4:int", 10, false, "-100000"},
    {"Level", Fixtures::CodeUInt16, kRead, "input:1", " Success ", "3", 1, true, "43"},
    {"Running", Fixtures::CodeBool, kReadWrite, "coil:0", " Success ", "0", 0, true, "true"},
    {"Door", Fixtures::CodeBool, kRead, "discrete:1", " Success ", "1", 1, true, "true"},
    {"Gone", Fixtures::CodeInt16, kReadWrite, "holding:50",
     " failed - Communication 'Device': address 'Gone' does not exist", "", 0, true, ""},
    {"Far", Fixtures::CodeUInt16, kRead, "input:7", " failed - Communication 'Device': address 'Far' does not exist",
     "", 0, true, ""},
    {"Setpoint", Fixtures::CodeInt16, kWrite, "holding:11",
     " failed - Tag defined as write-only - cannot perform the test", "", 0, true, ""},
};

class TagProbeOnModbus : public Fixtures::TagProbeOnDisplay {
 protected:
  void SetUp() override {
    std::string missing;
    if (!Fixtures::ModbusServer::Available(missing)) GTEST_SKIP() << missing << " missing";
    TagProbeOnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    server.reset(new Fixtures::ModbusServer(kImage));
    ASSERT_TRUE(server->Start());
  }
  void TearDown() override {
    TagProbeOnDisplay::TearDown();
    server.reset();
  }

  // The project of the table's tags on one communication, whose comm.ini
  // section drives the Modbus server instead of the simulated PLC.
  void WriteProject() {
    project = dir + "/project";
    Fixtures::ProjectWriter w("modbus");
    w.SetTagNames(true);
    Fixtures::Communication device;
    device.name = "Device";
    const std::uint8_t c = w.AddCommunication(device);
    std::string ini =
        "[Communication0]\nName=Device\nDriver=ModbusTcp\nAddressMode=symbolic\nHost=127.0.0.1\n"
        "Port=" +
        std::to_string(server->Port()) + "\nUnitId=1\nResponseTimeout=1000\n";
    for (const TagRow& row : kTags) {
      Fixtures::TagSpec spec;
      spec.code = row.code;
      if (row.code == Fixtures::CodeString) spec.maxLength = 6;
      w.AddCommTag(c, row.name, spec, row.options);
      ini += std::string("Map.") + row.name + "=" + row.map + "\n";
    }
    // The system value the alarm service of the tool's boot needs.
    Fixtures::TagSpec historyFull;
    historyFull.code = Fixtures::CodeSysBool;
    historyFull.functionId = 130;
    w.AddTag(historyFull);
    w.WriteTo(project);
    std::ofstream(project + "/appl/comm.ini", std::ios::trunc) << ini;
  }

  std::unique_ptr<Fixtures::ModbusServer> server;
};

}  // namespace

TEST_F(TagProbeOnModbus, ClassifiesEveryMappedTagAndReadsWhatMbpollReads) {
  WriteProject();
  Start({"-debug", "Debug", "-dbglogpath", dir + "/debug.log"});
  Click(717, 25);  // Run test
  std::size_t failed = 0, passed = 0, untestable = 0;
  for (const TagRow& row : kTags) {
    const std::string line = row.line;
    if (line.find("write-only") != std::string::npos)
      ++untestable;
    else if (line.find("failed") != std::string::npos)
      ++failed;
    else
      ++passed;
  }
  const std::string counts = std::to_string(failed) + " tag(s) failed, " + std::to_string(passed) + " tag(s) passed, " +
                             std::to_string(untestable) + " tag(s) not testable";
  const std::string summary = SaveWhenFinished("Test finished - ", 30000);
  EXPECT_EQ("\xEF\xBB\xBFTest finished - " + counts + "\n", summary);
  Click(777, 242);  // the filter's list (one communication: higher than with two)
  Click(700, 306);  // All Tags
  SaveWhenFinished("\r\n", 20000);
  // Failed, passed, not testable, each in the order of the table.
  std::string expected = "\xEF\xBB\xBF";
  for (const char* group : {" failed - Communication", " Success", " failed - Tag defined"})
    for (const TagRow& row : kTags)
      if (std::string(row.line).compare(0, std::strlen(group), group) == 0)
        expected += std::string("Comm 0 - \"") + row.name + "\"" + row.line + "\r\n";
  expected += counts + "\n";
  EXPECT_EQ(expected, ReadFile(project + "/output.txt"));

  // What the tool read is what the device holds, as mbpoll reads it.
  const std::string log = ReadFile(dir + "/debug.log");
  for (const TagRow& row : kTags) {
    if (!*row.value) continue;
    SCOPED_TRACE(row.name);
    EXPECT_NE(std::string::npos,
              log.find(std::string("Communication 'Device': read '") + row.name + "' = " + row.value + "\n"))
        << log;
    if (!*row.mbpollType) continue;
    const std::vector<std::string> read =
        Fixtures::Mbpoll(server->Port(), 1, row.mbpollType, row.address, 1, row.bigEndian);
    ASSERT_EQ(1u, read.size());
    // mbpoll shows a 16-bit register unsigned first, a bit as 0 or 1.
    const std::string value = row.value;
    EXPECT_EQ(value == "true" ? "1" : value == "false" ? "0" : value, read[0].substr(0, read[0].find(' ')));
  }
  const std::string png = ReadFile(dir + "/window.png");
  EXPECT_EQ("\x89PNG", png.substr(0, 4));
  Click(717, 445);  // Exit
  EXPECT_EQ(0, Reap(tool, 10000));
  tool = -1;
}

TEST_F(TagProbeOnModbus, AStoppedDeviceFailsEveryTagWithTheManagersText) {
  WriteProject();
  server->Stop();
  Start();
  Click(717, 25);  // Run test
  const std::string summary = SaveWhenFinished("Test finished - ", 30000);
  EXPECT_EQ("\xEF\xBB\xBFTest finished - 12 tag(s) failed, 0 tag(s) passed, 1 tag(s) not testable\n", summary);
  Click(777, 242);
  Click(700, 306);  // All Tags
  const std::string all = SaveWhenFinished("\r\n", 20000);
  EXPECT_NE(std::string::npos,
            all.find("Comm 0 - \"Speed\" failed - Communication 'Device': no connection to the PLC\r\n"))
      << all;
  Click(717, 445);  // Exit
  EXPECT_EQ(0, Reap(tool, 10000));
  tool = -1;
}
