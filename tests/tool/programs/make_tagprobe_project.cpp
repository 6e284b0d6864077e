// Writes a project for the test tool's end-to-end runs: two simulated
// communications with tags that pass, fail and are write-only.
//   make_tagprobe_project <dir> [unreachable]
// With "unreachable" the second communication has lost its PLC and reports
// errors every 200 ms, while the first one's reads hang for seconds.
//
// A readable tag is one whose IO mode has bit 0x1 or 0x4; the simulated PLC
// answers the tag's registration mode (2 for ordinary tags) unless an
// Access entry gives the driver's mode, so readable tags carry Access=5.
#include "tests/fixtures/ProjectWriter.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_tagprobe_project <dir> [unreachable]\n");
        return 4;
    }
    const bool unreachable = argc > 2 && std::strcmp(argv[2], "unreachable") == 0;
    using namespace Fixtures;
    ProjectWriter w("probe");
    Communication line1;
    line1.name = "Line1";
    line1.extraLines = {"Value.Speed=1200", "Value.Temperature=21.5", "Access.Speed=5", "Access.Temperature=5",
                        "Access.Counter=5", "Access.Level=5",        "FailRead=Level", "WriteOnly=Setpoint"};
    Communication line2;
    line2.name = "Line2";
    line2.extraLines = {"Access.Motor.Current=5", "Access.Motor.Voltage=5", "Access.Pressure=5", "Missing=Pressure",
                        "WriteOnly=Command"};
    if (unreachable) {
        line1.extraLines.push_back("BlockRead.Speed=3000");
        line1.extraLines.push_back("SyncTimeout=5000");
        line2.extraLines = {"Access.Motor.Current=5", "Access.Motor.Voltage=5", "ConnectionLost=1", "ErrorInterval=200"};
    }
    const std::uint8_t c1 = w.AddCommunication(line1);
    const std::uint8_t c2 = w.AddCommunication(line2);
    auto tag = [](std::uint8_t code) {
        TagSpec t;
        t.code = code;
        return t;
    };
    w.AddCommTag(c1, "Speed", tag(CodeInt16));
    w.AddCommTag(c1, "Temperature", tag(CodeFloat));
    w.AddCommTag(c1, "Counter", tag(CodeUInt32));
    w.AddCommTag(c1, "Level", tag(CodeUInt16));
    w.AddCommTag(c1, "Setpoint", tag(CodeInt16));
    w.AddCommTag(c2, "Motor.Current", tag(CodeFloat));
    w.AddCommTag(c2, "Motor.Voltage", tag(CodeUInt16));
    if (!unreachable) {
        w.AddCommTag(c2, "Pressure", tag(CodeDouble));
        w.AddCommTag(c2, "Command", tag(CodeUInt16));
    }
    // The runtime's alarm service, which the tool's boot makes too, needs
    // the system value that shows a full alarm history.
    TagSpec historyFull;
    historyFull.code = CodeSysBool;
    historyFull.functionId = 130;
    w.AddTag(historyFull);
    try {
        std::printf("%s\n", w.WriteTo(argv[1]).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_tagprobe_project: %s\n", e.what());
        return 1;
    }
    return 0;
}
