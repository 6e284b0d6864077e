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
#include "tests/fixtures/RemoteControlObjects.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

bool OnPath(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Under ThreadSanitizer the tool runs five to fifteen times slower: every
// wait allows for that (a normal run waits only as long as it needs).
#if defined(__SANITIZE_THREAD__)
constexpr int TimeScale = 8;
#else
constexpr int TimeScale = 1;
#endif

bool WaitFor(const std::function<bool()>& condition, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms) * TimeScale;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& log)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> all(env);
    for (char** e = environ; *e; ++e)
        if (std::string(*e).compare(0, 8, "DISPLAY=") != 0)
            all.push_back(*e);
    for (const std::string& e : all)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the child's end; its exit code, or -1000 after the time-out.
int Reap(pid_t pid, int ms)
{
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, ms);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1000;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class EndToEnd : public ::testing::Test {
protected:
    // A display without the X core fonts, on which no message box can be
    // shown: their texts come on stderr, as without a display. A desktop
    // display (true) has them, where they are installed.
    explicit EndToEnd(bool coreFonts = false) : coreFonts_(coreFonts) {}

    void SetUp() override
    {
        if (!OnPath("Xvfb") || !OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool missing";
        char pattern[] = "/tmp/kaveno-tagprobe-e2e-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        dir = pattern;
        // A display of its own, so that parallel tests never click into
        // each other's windows.
        for (int attempt = 0; attempt < 20 && xvfb <= 0; ++attempt) {
            const int number = 300 + (getpid() * 7 + attempt * 13) % 600;
            if (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0)
                continue;
            display = ":" + std::to_string(number);
            std::vector<std::string> command = {"/usr/bin/env", "Xvfb", display, "-screen", "0", "1024x768x24",
                                                "-nolisten", "tcp"};
            if (!coreFonts_)
                command.insert(command.end(), {"-fp", "built-ins"});
            xvfb = Spawn(command, {}, dir + "/xvfb.log");
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            // Another test may have taken the number at the same moment: then
            // this server ends at once and the socket is the other one's.
            const bool up = WaitFor([&] { return access(socket.c_str(), F_OK) == 0; }, 5000);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (waitpid(xvfb, nullptr, WNOHANG) == xvfb) {
                xvfb = -1;
            } else if (!up) {
                kill(xvfb, SIGKILL);
                waitpid(xvfb, nullptr, 0);
                Fixtures::VirtualDisplay::RemoveServerFiles(display);
                xvfb = -1;
            }
        }
        ASSERT_GT(xvfb, 0) << "no virtual display";
    }
    void TearDown() override
    {
        if (tool > 0) {
            kill(tool, SIGKILL);
            waitpid(tool, nullptr, 0);
        }
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        if (!dir.empty())
            TestSupport::UnlinkRemoteControlObjectsOf(dir + "/device");
        if (!dir.empty() && !HasFailure())
            std::system(("rm -rf '" + dir + "'").c_str());
    }

    void Start(std::vector<std::string> extra = {})
    {
        std::vector<std::string> args = {TAGPROBE_PATH, "-project", project};
        args.insert(args.end(), extra.begin(), extra.end());
        // Each run boots on a device of its own: the runtime's boot locks are per device.
        mkdir((dir + "/device").c_str(), 0755);
        tool = Spawn(args, {"DISPLAY=" + display, "KAVENO_DEVICE_DIR=" + dir + "/device",
                            "KAVENO_SCREENSHOT=" + dir + "/window.png",
                            "ASAN_OPTIONS=detect_leaks=0"},
                     dir + "/tagprobe.log");
        ASSERT_GT(tool, 0);
        ASSERT_TRUE(WaitFor([&] { return ReadFile(dir + "/tagprobe.log").find("ready") != std::string::npos; }, 20000))
            << ReadFile(dir + "/tagprobe.log");
        window = Run("xdotool search --sync --name '^TagProbe$' | head -n 1");
        ASSERT_FALSE(window.empty());
    }

    std::string Run(const std::string& command)
    {
        std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
        std::string out;
        if (FILE* p = popen(full.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, p))
                out += buffer;
            pclose(p);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
            out.pop_back();
        return out;
    }

    void Click(int x, int y)
    {
        Run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // Saves once the run's summary is there (the only text before a report).
    // Each click waits for its save to be logged (a click on the still
    // disabled button logs nothing): a slow tool never gets clicks faster
    // than it saves, which would queue saves ahead of a later Exit.
    std::string SaveWhenFinished(const std::string& expectedPrefix, int ms)
    {
        const std::string path = project + "/output.txt";
        WaitFor(
            [&] {
                const std::size_t saves = Saves();
                Click(717, 405);  // Save output: disabled until the run ends
                WaitFor([&] { return Saves() > saves; }, 1000);
                return ReadFile(path).find(expectedPrefix) != std::string::npos;
            },
            ms);
        return ReadFile(path);
    }

    // The saves logged so far (the confirmation's text, where no box can be shown).
    std::size_t Saves()
    {
        const std::string log = ReadFile(dir + "/tagprobe.log");
        std::size_t count = 0;
        for (std::size_t at = log.find("Output saved to"); at != std::string::npos;
             at = log.find("Output saved to", at + 1))
            ++count;
        return count;
    }

    // Runs the test on the demo project, checks its summary, then picks
    // "All Tags" and saves the report.
    std::string dir, project, display, window;
    pid_t xvfb = -1, tool = -1;

private:
    bool coreFonts_;
};

// Holding registers 0..11, input registers 0..1, coils 0..2, discrete
// inputs 0..1 of unit 1; nothing else.
const char* const kImage = R"({"1": {"hr": [[0, [1200, 65534, 1, 4464, 16812, 0, 18533, 27756, 28416, 37, 31072, 65534]]],
  "ir": [[0, [42, 43]]], "co": [[0, [1, 0, 1]]], "di": [[0, [0, 1]]]}})";

// One tag of the project: its name, data type, registration, mapping; how
// the tool classifies it, and what mbpoll reads at its registers (mbpoll's
// -t, first address, word order) and the tool's log shows for it.
struct TagRow {
    const char* name;
    std::uint8_t code;
    std::uint8_t options;
    const char* map;
    const char* line;       // the tag's line of output.txt after its name
    const char* mbpollType; // empty: no mbpoll comparison
    unsigned address;
    bool bigEndian;
    const char* value;      // as the tool's log shows it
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
    {"Far", Fixtures::CodeUInt16, kRead, "input:7",
     " failed - Communication 'Device': address 'Far' does not exist", "", 0, true, ""},
    {"Setpoint", Fixtures::CodeInt16, kWrite, "holding:11",
     " failed - Tag defined as write-only - cannot perform the test", "", 0, true, ""},
};

class TagProbeOnModbus : public EndToEnd {
protected:
    void SetUp() override
    {
        std::string missing;
        if (!Fixtures::ModbusServer::Available(missing))
            GTEST_SKIP() << missing << " missing";
        EndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server.reset(new Fixtures::ModbusServer(kImage));
        ASSERT_TRUE(server->Start());
    }
    void TearDown() override
    {
        EndToEnd::TearDown();
        server.reset();
    }

    // The project of the table's tags on one communication, whose comm.ini
    // section drives the Modbus server instead of the simulated PLC.
    void WriteProject()
    {
        project = dir + "/project";
        Fixtures::ProjectWriter w("modbus");
        w.SetTagNames(true);
        Fixtures::Communication device;
        device.name = "Device";
        const std::uint8_t c = w.AddCommunication(device);
        std::string ini = "[Communication0]\nName=Device\nDriver=ModbusTcp\nAddressMode=symbolic\nHost=127.0.0.1\n"
                          "Port=" + std::to_string(server->Port()) + "\nUnitId=1\nResponseTimeout=1000\n";
        for (const TagRow& row : kTags) {
            Fixtures::TagSpec spec;
            spec.code = row.code;
            if (row.code == Fixtures::CodeString)
                spec.maxLength = 6;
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

TEST_F(TagProbeOnModbus, ClassifiesEveryMappedTagAndReadsWhatMbpollReads)
{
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
    const std::string counts = std::to_string(failed) + " tag(s) failed, " + std::to_string(passed) +
                               " tag(s) passed, " + std::to_string(untestable) + " tag(s) not testable";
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
        if (!*row.value)
            continue;
        SCOPED_TRACE(row.name);
        EXPECT_NE(std::string::npos,
                  log.find(std::string("Communication 'Device': read '") + row.name + "' = " + row.value + "\n"))
            << log;
        if (!*row.mbpollType)
            continue;
        const std::vector<std::string> read = Fixtures::Mbpoll(server->Port(), 1, row.mbpollType, row.address, 1,
                                                               row.bigEndian);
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

TEST_F(TagProbeOnModbus, AStoppedDeviceFailsEveryTagWithTheManagersText)
{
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
