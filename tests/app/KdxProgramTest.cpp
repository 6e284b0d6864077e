// The kdx program end to end: its exit codes, the boot's log lines and
// mutex, and the Q2Q role of each runtime mode.
#include "AppTestSupport.h"
#include "KdxProcess.h"

#include "app/Application.h"
#include "rpc/SessionKey.h"
#include "tests/fixtures/PanelItems.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/Q2QFrameWriter.h"
#include "tests/fixtures/WsClient.h"
#include "tests/fixtures/web/DaemonLinkStandIn.h"
#include "utility/HandleFactories.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

namespace {

using AppTest::KdxProcess;
using AppTest::ReadFile;
using AppTest::TcpSocket;

constexpr uint32_t kLoopback = 0x7F000001;
constexpr int kListening = 10;
constexpr int kEstablished = 1;

class KdxProgram : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxProgram() : AppTest::KdxDirs("kaveno-kdx") {}
  void TearDown() override { processes.clear(); }

  // more: further settings of the project, made before it is written.
  void WriteProject(uint8_t startMode = 0, Fixtures::Break damage = Fixtures::Break::None, bool historyFullTag = true,
                    const std::function<void(Fixtures::ProjectWriter&)>& more = {}) {
    // The runtime opens "demo@.kvp"; a web process started with
    // "-visu <group>@Local" the file of its visualisation.
    Fixtures::ProjectWriter writer("demo");
    Fixtures::Communication comm;
    comm.name = "PLC1";
    writer.AddCommunication(comm);
    for (int i = 0; i < 4; ++i) {
      Fixtures::TagSpec tag;
      tag.code = i % 2 ? Fixtures::CodeInt16 : Fixtures::CodeUInt32;
      writer.AddCommTag(0, "Tag" + std::to_string(i), tag);
    }
    // The alarm service shows a full alarm history on this system value.
    if (historyFullTag) AppTest::AddHistoryFullTag(writer);
    if (startMode) writer.SetHeaderByte(320, startMode);
    if (more) more(writer);
    const std::string path = writer.WriteTo(project, damage);
    std::ifstream runtimeFile(path, std::ios::binary);
    std::ofstream(project + "appl/demo@Local.kvp", std::ios::binary) << runtimeFile.rdbuf();
  }
  KdxProcess& Start(std::vector<std::string> args) {
    processes.emplace_back(new KdxProcess(args, work, env));
    return *processes.back();
  }
  int RunToEnd(const std::vector<std::string>& args) { return Start(args).Wait(); }
  std::vector<std::string> WithProject(std::vector<std::string> args) {
    args.insert(args.begin(), {"-project", project});
    return args;
  }
  std::string LogPath(const std::string& name) const { return work + "/" + name + ".log"; }
  // Runs until the boot has read the project (its log says so).
  KdxProcess& StartAndBoot(std::vector<std::string> args, const std::string& logName) {
    args.insert(args.end(), {"-debug", "Test", "-dbglogpath", LogPath(logName)});
    KdxProcess& process = Start(WithProject(args));
    EXPECT_TRUE(AppTest::WaitFor(15000, [&] {
      return ReadFile(LogPath(logName)).find("[MTSTOP]: ReadProject") != std::string::npos || !process.IsRunning();
    }));
    return process;
  }
  static std::vector<TcpSocket> InState(const std::vector<TcpSocket>& sockets, int state) {
    std::vector<TcpSocket> found;
    for (const TcpSocket& s : sockets)
      if (s.state == state) found.push_back(s);
    return found;
  }
  // The one listening socket of a serving runtime, after it has started it.
  // The port the Q2Q server logs that it listens on, once the process
  // listens there (on the loopback); 0 when it does not. A serving
  // runtime may listen on further ports (its web visualisation's link),
  // so the port is told by the log, not by being the only one.
  uint16_t ServerPort(KdxProcess& process, const std::string& logName) {
    const std::string line = "Q2Q server listening on 127.0.0.1:";
    uint16_t port = 0;
    AppTest::WaitFor(10000, [&] {
      const std::string log = ReadFile(LogPath(logName));
      const std::size_t at = log.find(line);
      if (at == std::string::npos) return false;
      port = uint16_t(std::stoul(log.substr(at + line.size())));
      for (const TcpSocket& socket : InState(process.Sockets(), kListening))
        if (socket.localPort == port) return socket.localAddress == kLoopback;
      return false;
    });
    for (const TcpSocket& socket : InState(process.Sockets(), kListening))
      if (socket.localPort == port && socket.localAddress == kLoopback) return port;
    return 0;
  }

  // The arguments a process was started with, its program first.
  static std::vector<std::string> CommandLineOf(pid_t pid) {
    const std::string all = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    for (size_t start = 0; start < all.size();) {
      const size_t end = all.find('\0', start);
      args.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return args;
  }
  // The port a serving runtime's log names for its Q2Q server; 0 when none.
  uint16_t LoggedQ2QPort(const std::string& logName) const {
    const std::string log = ReadFile(LogPath(logName));
    const std::string line = "Q2Q server listening on 127.0.0.1:";
    const size_t at = log.find(line);
    return at == std::string::npos ? 0 : uint16_t(std::atoi(log.c_str() + at + line.size()));
  }

  std::vector<std::unique_ptr<KdxProcess> > processes;
};

// Every exit code of the run sequence, each from a real run of the program.
TEST_F(KdxProgram, ExitCodes) {
  struct Row {
    const char* what;
    std::vector<std::string> args;  // after -project <dir> where withProject
    bool withProject;
    Fixtures::Break damage;  // the project file written, None: a sound one
    bool writeProject;
    std::string board;  // board.ini of the device
    int code;
    std::string stderrHas;  // what the operator is told (the box text, on stderr)
  };
  const std::string fatal = "An unrecoverable error occurred '";
  const Row rows[] = {
      {"help", {"-help"}, false, Fixtures::Break::None, false, "", 0, ""},
      {"read-only start", {"-readonly", "1"}, true, Fixtures::Break::None, true, "", 0, ""},
      {"damaged project file",
       {"-readonly", "1"},
       true,
       Fixtures::Break::TruncateTags,
       true,
       "",
       2,
       "Error: Project file: section '"},
      {"project file with a damaged header",
       {"-readonly", "1"},
       true,
       Fixtures::Break::Signature,
       true,
       "",
       6,
       "Fatal Error: Header information in file is invalid (Signature) !"},
      {"invalid argument",
       {"-bogus"},
       false,
       Fixtures::Break::None,
       false,
       "",
       4,
       "Invalid program argument: Invalid argument: -bogus"},
      {"start after a power failure",
       {"-readonly", "1"},
       true,
       Fixtures::Break::None,
       true,
       "[Board]\nStatus=1\n",
       5,
       fatal + "Startup after power fail denied. Please reboot the panel.'"},
      {"outdated operating system",
       {"-readonly", "1"},
       true,
       Fixtures::Break::None,
       true,
       "[Board]\nInfo6=3.7.9 (build 12)\n",
       5,
       fatal + "The OS version running on this device is outdated (version 3.7.9). Please install at least "
               "version 3.8.0'"},
      {"unreadable operating-system version",
       {"-help"},
       false,
       Fixtures::Break::None,
       false,
       "[Board]\nFail=1\n",
       5,
       fatal + "OS version verification error. Cannot determine OS version.'"},
      {"display of 8 bits",
       {"-readonly", "1"},
       true,
       Fixtures::Break::None,
       true,
       "[Display]\nColorDepth=8\n",
       5,
       fatal + "Display color depth validation error. The color depth of the device must be at least 16 bit.'"},
      {"invalid log level",
       {"-debug", "debug", "-readonly", "1"},
       true,
       Fixtures::Break::None,
       true,
       "",
       5,
       fatal + "Log level 'debug' is invalid. Available levels are Error, Warning, Info, Test, Debug, Debug1, "
               "Debug2, Debug3, Debug4'. Executing clean shutdown."},
      {"no project file", {"-readonly", "1"}, true, Fixtures::Break::None, false, "", 6, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    AppTest::RemoveTree(project);
    if (row.writeProject) WriteProject(0, row.damage);
    std::ofstream(deviceDir + "/board.ini", std::ios::trunc) << row.board;
    KdxProcess& process = Start(row.withProject ? WithProject(row.args) : row.args);
    EXPECT_EQ(row.code, process.Wait()) << process.Stderr();
    EXPECT_NE(std::string::npos, process.Stderr().find(row.stderrHas)) << process.Stderr();
  }
}

// -help names every option the program takes, each at the start of a line.
TEST_F(KdxProgram, HelpListsEveryOption) {
  KdxProcess& help = Start({"-help"});
  EXPECT_EQ(0, help.Wait());
  const std::string text = help.Stdout();
  EXPECT_EQ(0u, text.find("Kaveno Runtime System\nSyntax: ")) << text;
  EXPECT_NE(std::string::npos, text.find("\n-version\t\tDisplay executable and compiler version\n"));
  for (const char* option : {"-project", "-simulation", "-readonly", "-commOff", "-atftest", "-debug",
                             "-noimageprefetch", "-quit", "-useUngracefulCommShutdown", "-web", "-nogui", "-webdaemon",
                             "-help", "-dbglogpath", "-logfilter", "-q2qport", "-visu", "-version"}) {
    const std::string line = std::string("\n") + option;
    const size_t at = text.find(line);
    ASSERT_NE(std::string::npos, at) << option << "\n" << text;
    const char after = text[at + line.size()];
    EXPECT_TRUE(after == '\t' || after == ' ') << option;
  }
}

// -version writes its text on lines of its own, and the start goes on.
TEST_F(KdxProgram, VersionIsALineAndTheStartGoesOn) {
  WriteProject();
  KdxProcess& version = Start(WithProject({"-version", "-readonly", "1"}));
  EXPECT_EQ(0, version.Wait());
  const std::string out = version.Stdout();
  EXPECT_NE(std::string::npos, out.find("10.6.13 (47549)")) << out;
  EXPECT_NE(std::string::npos, out.find("Runtime compiler version: 10.6 [27] (10006027)\n")) << out;
  // After -help the run ends; the version is written before it.
  KdxProcess& both = Start({"-version", "-help"});
  EXPECT_EQ(0, both.Wait());
  EXPECT_LT(both.Stdout().find("Runtime compiler version"), both.Stdout().find("Kaveno Runtime System"));
}

TEST_F(KdxProgram, InvalidArgumentsEndWithFour) {
  const std::vector<std::vector<std::string> > cases = {
      {"-bogus"}, {"-web", "0"}, {"-web", "65536"}, {"-q2qport", "70000"}, {"-q2qport", "x"}, {"-project"}};
  for (const auto& args : cases) {
    KdxProcess& process = Start(args);
    EXPECT_EQ(4, process.Wait()) << args[0];
    const std::string err = process.Stderr();
    EXPECT_NE(std::string::npos, err.find("Invalid program argument")) << err;
    EXPECT_NE(std::string::npos, err.find("Syntax: kdx")) << err;
  }
}

TEST_F(KdxProgram, DamagedProjectStartsNoCommunication) {
  WriteProject(0, Fixtures::Break::TruncateTags);
  KdxProcess& process = Start(WithProject({"-debug", "Debug4", "-dbglogpath", LogPath("damaged")}));
  EXPECT_EQ(2, process.Wait());
  const std::string log = ReadFile(LogPath("damaged"));
  EXPECT_NE(std::string::npos, log.find("[MTSTART]: ReadProject"));
  EXPECT_EQ(std::string::npos, log.find("[MTSTOP]: ReadProject"));
  EXPECT_EQ(std::string::npos, log.find("ThreadScheduler"));
}

TEST_F(KdxProgram, ProjectWithoutHistoryFullTagHasNoAlarmService) {
  WriteProject(0, Fixtures::Break::None, false);
  KdxProcess& process = Start(WithProject({}));
  EXPECT_NE(0, process.Wait());
  EXPECT_NE(std::string::npos, process.Stderr().find("Unknown system value id 130")) << process.Stderr();
}

TEST_F(KdxProgram, BootLogsItsStepsInOrder) {
  project = work + "/my project/";
  WriteProject();
  KdxProcess& process = Start(WithProject(
      {"-debug", "Debug2", "-logfilter", "Setup,Application", "-dbglogpath", LogPath("boot"), "-readonly", "1"}));
  EXPECT_EQ(0, process.Wait());
  const std::string log = ReadFile(LogPath("boot"));
  const char* const steps[] = {"Info[Setup]: CommandLine: ", "[MTSTART]: ReadProject",
                               "Info[Setup]: ThreadScheduler: strategy=", "[MTSTOP]: ReadProject"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(std::string::npos, next) << step << "\n" << log;
    at = next;
  }
  // The command line comes back joined, with the blank-holding argument quoted.
  EXPECT_NE(std::string::npos, log.find("-project \"" + project + "\" -debug Debug2")) << log;
  EXPECT_EQ(std::string::npos, log.find("[DeSer]")) << "filtered channel written";
}

// The user action log of a project that configures one: named after the
// project, in the directory its text names, opened with its header lines at
// start and written when the runtime ends.
TEST_F(KdxProgram, ProjectUserLogWritesItsFileUnderTheDataDirectory) {
  const std::string dataDir = work + "/data/";
  const std::string logDir = dataDir + "userlog";
  WriteProject(0, Fixtures::Break::None, true, [&](Fixtures::ProjectWriter& writer) {
    const uint32_t dataText = 7001, logText = 7002;
    writer.AddHeaderText(dataText, dataDir);
    writer.AddHeaderText(logText, logDir);
    const auto put = [&writer](std::size_t offset, uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) writer.SetHeaderByte(offset + i, uint8_t(value >> (8 * i)));
    };
    put(180, dataText, 4);
    put(453, 0x01, 1);     // log on, one file for all days, no system messages
    put(454, 100, 2);      // records per file
    put(456, 5, 2);        // files kept
    put(458, 0, 2);        // no free-space demand
    put(460, logText, 4);  // directory text
  });
  KdxProcess& process = StartAndBoot({}, "userlog");
  ASSERT_TRUE(process.IsRunning()) << process.Stderr();
  process.Terminate();
  EXPECT_EQ(0, process.Wait()) << process.Stderr();
  const std::string name = AppTest::FirstFileIn(logDir);
  ASSERT_FALSE(name.empty()) << "no user log file in " << logDir;
  // Named after the project (the file system's case does not count).
  std::string lowerName = name;
  for (char& c : lowerName) c = char(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(0u, lowerName.find("demo_")) << name;
  std::string text;
  for (char c : ReadFile(logDir + "/" + name))
    if (c != '\0') text += c;
  EXPECT_NE(std::string::npos, text.find("Log File :\t")) << text;
  EXPECT_NE(std::string::npos, text.find("Project :\t" + project + "demo\r\n")) << text;
  EXPECT_NE(std::string::npos, text.find("Program Version :\t")) << text;
  EXPECT_NE(std::string::npos, text.find("Timestamp \tUser\tEvent\tTag/Function Name")) << text;
  EXPECT_NE(std::string::npos, text.find("<Start Logging at Startup>")) << text;
  // The runner's end closes the log: the end of the runtime is its last record.
  EXPECT_NE(std::string::npos, text.find("<Runtime Closed>")) << text;

  // Switched off in the application state, the next start logs nothing.
  const std::string statePath = dataDir + "AppState";
  std::string state = ReadFile(statePath);
  ASSERT_NE(std::string::npos, state.find("[General]")) << state;
  const size_t on = state.find("UserLoggerActive=1");
  if (on != std::string::npos)
    state.replace(on, 18, "UserLoggerActive=0");
  else
    state.insert(state.find('\n', state.find("[General]")) + 1, "UserLoggerActive=0\r\n");
  std::ofstream(statePath, std::ios::binary | std::ios::trunc) << state;
  KdxProcess& again = StartAndBoot({}, "userlog2");
  ASSERT_TRUE(again.IsRunning()) << again.Stderr();
  again.Terminate();
  EXPECT_EQ(0, again.Wait()) << again.Stderr();
  std::string after;
  for (char c : ReadFile(logDir + "/" + name))
    if (c != '\0') after += c;
  EXPECT_EQ(text, after);
  EXPECT_NE(std::string::npos, ReadFile(statePath).find("UserLoggerActive=0"));
}

// Copies of files that writers killed before their commit left: for every
// file, a name of its own followed by "." or ".~" and six characters of
// mkstemp's alphabet. Relative to root, sorted.
std::vector<std::string> LeftoverCopies(const std::string& root) {
  std::vector<std::string> left;
  std::error_code error;
  std::vector<std::string> folders{root};
  while (!folders.empty()) {
    const std::string folder = folders.back();
    folders.pop_back();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      names.push_back(entry.path().filename().string());
      if (entry.is_directory(error) && !entry.is_symlink(error)) folders.push_back(entry.path().string());
    }
    for (const std::string& name : names)
      for (const std::string& other : names) {
        if (name.size() <= other.size() + 1 || name.compare(0, other.size() + 1, other + ".") != 0) continue;
        std::string rest = name.substr(other.size() + 1);
        if (!rest.empty() && rest[0] == '~') rest.erase(0, 1);
        if (rest.size() == 6 && std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalnum(c); }))
          left.push_back(folder.substr(root.size()) + "/" + name);
      }
  }
  std::sort(left.begin(), left.end());
  return left;
}

// A runtime killed at any moment of its start and run, again and again,
// leaves nothing but its files once it has started once more: no copies of
// its state, registry or device files pile up beside them.
TEST_F(KdxProgram, KilledRuntimesLeaveNoCopiesOnceStartedAgain) {
  WriteProject();
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay(0, 1500 * AppTest::kWaitScale);
  for (int round = 0; round < 12; ++round) {
    KdxProcess& process = Start(WithProject({}));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
    ::kill(process.Pid(), SIGKILL);
    process.Wait();
  }
  KdxProcess& last = StartAndBoot({}, "last");
  ASSERT_TRUE(last.IsRunning()) << last.Stderr();
  last.Terminate();
  EXPECT_EQ(0, last.Wait()) << last.Stderr();
  EXPECT_EQ(std::vector<std::string>(), LeftoverCopies(work));
  EXPECT_EQ(std::vector<std::string>(), LeftoverCopies(deviceDir));
}

// A full disk (here the file-size limit, far below what the runtime writes
// to its log) fails the writes; the runtime goes on and ends as asked,
// not by SIGXFSZ.
TEST_F(KdxProgram, AFullDiskEndsNoRuntime) {
  WriteProject();
  // The device's memory areas are made at the first start (without them
  // the runtime cannot start, which it says).
  KdxProcess& first = StartAndBoot({}, "first");
  ASSERT_TRUE(first.IsRunning()) << first.Stderr();
  first.Terminate();
  ASSERT_EQ(0, first.Wait()) << first.Stderr();
  KdxProcess& process = Start(WithProject({"-debug", "Test", "-dbglogpath", LogPath("full")}));
  const struct rlimit limit = {2048, 2048};
  ASSERT_EQ(0, ::prlimit(process.Pid(), RLIMIT_FSIZE, &limit, nullptr));
  std::this_thread::sleep_for(std::chrono::milliseconds(3000 * AppTest::kWaitScale));
  ASSERT_TRUE(process.IsRunning()) << "ended with " << process.Wait() << ": " << process.Stderr();
  process.Terminate();
  EXPECT_EQ(0, process.Wait()) << process.Stderr();
  EXPECT_LE(ReadFile(LogPath("full")).size(), 2048u);
}

TEST_F(KdxProgram, SecondRuntimeIsRefused) {
  WriteProject();
  KdxProcess& first = StartAndBoot({}, "first");
  ASSERT_TRUE(first.IsRunning()) << first.Stderr();
  KdxProcess& second = Start(WithProject({}));
  EXPECT_EQ(5, second.Wait());
  EXPECT_NE(std::string::npos, second.Stderr().find("KDX already running")) << second.Stderr();
  first.Terminate();
  EXPECT_EQ(0, first.Wait());
}

TEST_F(KdxProgram, BootsWaitForTheBootMutex) {
  WriteProject();
  setenv("KAVENO_DEVICE_DIR", deviceDir.c_str(), 1);
  KPN::Utility::KernelHandle mutex = Utils::System::CreateMutexHandle(nullptr, FALSE, Application::BootMutexName);
  ASSERT_TRUE(mutex.IsValid());
  ASSERT_EQ(WAIT_OBJECT_0, Utils::System::WaitForHandle(mutex, 1000));
  KdxProcess& process = Start(WithProject({"-readonly", "1"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_TRUE(process.IsRunning());
  Utils::System::ReleaseMutexHandle(mutex);
  EXPECT_EQ(0, process.Wait());
  setenv("KAVENO_DEVICE_DIR", AppTest::DeviceDir().c_str(), 1);
}

TEST_F(KdxProgram, PlainRuntimeOpensNoSocket) {
  WriteProject();
  KdxProcess& process = StartAndBoot({"-q2qport", "0"}, "plain");
  ASSERT_TRUE(process.IsRunning());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(InState(process.Sockets(), kListening).empty());
  process.Terminate();
  EXPECT_EQ(0, process.Wait());
}

TEST_F(KdxProgram, ServingModesListenOnLoopback) {
  WriteProject();
  for (const auto& args : std::vector<std::vector<std::string> >{{"-webdaemon", "-nogui", "-q2qport", "0"},
                                                                 {"-webdaemon", "-q2qport", "0"}}) {
    KdxProcess& process = StartAndBoot(args, "serving" + std::to_string(args.size()));
    ASSERT_TRUE(process.IsRunning()) << process.Stderr();
    EXPECT_NE(0, ServerPort(process, "serving" + std::to_string(args.size())));
    process.Terminate();
    EXPECT_EQ(0, process.Wait());
  }
}

// A clock item leaves the GUI runner's clock when its screen closes: the
// loaded screens close before the runner goes, also in a serving runtime
// without a window (they outlived it there and wrote into freed memory).
TEST_F(KdxProgram, ServingRuntimeWithAClockOnItsScreenEndsInOrder) {
  WriteProject(0, Fixtures::Break::None, true, [](Fixtures::ProjectWriter& writer) {
    const uint32_t pattern = 71;
    writer.AddHeaderText(pattern, "hh:mm:ss");
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Clock";
    screen.items.push_back(Fixtures::ItemAt(1011, 1, Fixtures::Box{20, 20, 220, 80}, Fixtures::ClockRecord(pattern), 0,
                                            {Fixtures::TextStyle(0x000000, 0xFFFFFF)}, 0));
    writer.AddScreenFile(1, "Clock_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
  });
  for (const auto& args : std::vector<std::vector<std::string> >{{"-webdaemon", "-nogui", "-q2qport", "0"},
                                                                 {"-webdaemon", "-q2qport", "0"}}) {
    KdxProcess& process = StartAndBoot(args, "clock" + std::to_string(args.size()));
    ASSERT_TRUE(process.IsRunning()) << process.Stderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    process.Terminate();
    EXPECT_EQ(0, process.Wait()) << process.Stderr();
  }
}

// The port the system chose for the Q2Q server is in the log; a port that
// another program holds ends the start with 5 and says why.
TEST_F(KdxProgram, TheQ2QPortIsLoggedAndOneInUseEndsTheStart) {
  WriteProject();
  KdxProcess& chosen = StartAndBoot({"-webdaemon", "-nogui", "-q2qport", "0"}, "chosen");
  ASSERT_TRUE(chosen.IsRunning()) << chosen.Stderr();
  const uint16_t port = ServerPort(chosen, "chosen");
  ASSERT_NE(0, port);
  EXPECT_NE(std::string::npos,
            ReadFile(LogPath("chosen")).find("Q2Q server listening on 127.0.0.1:" + std::to_string(port) + "\n"))
      << ReadFile(LogPath("chosen"));
  chosen.Terminate();
  EXPECT_EQ(0, chosen.Wait());

  const int holder = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(0, bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, listen(holder, 1));
  ASSERT_EQ(0, getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length));
  KdxProcess& refused =
      Start(WithProject({"-webdaemon", "-nogui", "-q2qport", std::to_string(ntohs(address.sin_port))}));
  EXPECT_EQ(5, refused.Wait());
  EXPECT_NE(std::string::npos, refused.Stderr().find("Failed to create Q2Q server")) << refused.Stderr();
  close(holder);
}

// The project's start mode makes a serving runtime; one whose project
// defines no web visualisation (no table of them) runs all the same, while
// a damaged table ends the start.
TEST_F(KdxProgram, ProjectStartModeMakesAServingRuntime) {
  WriteProject(1);
  KdxProcess& process = StartAndBoot({"-q2qport", "0"}, "startmode");
  ASSERT_TRUE(process.IsRunning()) << process.Stderr();
  EXPECT_NE(0, ServerPort(process, "startmode"));
  process.Terminate();
  EXPECT_EQ(0, process.Wait()) << process.Stderr();
  EXPECT_NE(std::string::npos, ReadFile(LogPath("startmode")).find("No visualisation table "))
      << ReadFile(LogPath("startmode"));

  std::ofstream(project + "appl/visu.cnf", std::ios::binary) << "not a table";
  KdxProcess& damaged = StartAndBoot({"-q2qport", "0"}, "damagedtable");
  EXPECT_EQ(3, damaged.Wait()) << damaged.Stderr();
  EXPECT_NE(std::string::npos, ReadFile(LogPath("damagedtable")).find("visu.cnf cannot be read"))
      << ReadFile(LogPath("damagedtable"));
}

// A browser that opens a visualisation gets a web process of the daemon's
// own, which links back to the daemon on the loopback: once to the daemon's
// Q2Q server, once over the daemon link, and holds nothing else of the
// daemon. A web process that ends closes its browser with its exit code.
TEST_F(KdxProgram, WebProcessConnectsToTheDaemon) {
  const uint16_t webPort = Fixtures::FreeTcpPort();
  WriteProject(0, Fixtures::Break::None, true, [webPort](Fixtures::ProjectWriter& writer) {
    Fixtures::WebServerSpec web;
    web.port = webPort;
    writer.SetWebServer(web);
    writer.SetWebVisualisation(true);
    writer.AddVisualisation(Fixtures::VisuRecord{"Local", "Group", "/line1", {}});
  });
  KdxProcess& daemon = StartAndBoot({"-webdaemon", "-nogui", "-q2qport", "0"}, "daemon");
  ASSERT_TRUE(daemon.IsRunning()) << daemon.Stderr();
  ASSERT_TRUE(AppTest::WaitFor(15000, [&] {
    return ReadFile(LogPath("daemon")).find("Boot finished") != std::string::npos;
  })) << ReadFile(LogPath("daemon"));
  const uint16_t q2qPort = LoggedQ2QPort("daemon");
  ASSERT_NE(0, q2qPort) << ReadFile(LogPath("daemon"));

  Fixtures::WsClient browser(webPort, "control-protocol", false, "/line1");
  ASSERT_TRUE(browser.IsOpen()) << ReadFile(LogPath("daemon"));
  ASSERT_TRUE(browser.SendText("READY"));
  // The daemon link port is the one the daemon gave the process. A child
  // just forked still shows the daemon's own command line until it has
  // started the web process's.
  std::vector<pid_t> web;
  uint16_t linkPort = 0;
  ASSERT_TRUE(AppTest::WaitFor(15000, [&] {
    web = AppTest::ChildrenOf(daemon.Pid());
    if (web.size() != 1) return false;
    const std::vector<std::string> args = CommandLineOf(web[0]);
    for (size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == "-web") linkPort = uint16_t(std::atoi(args[i + 1].c_str()));
    return linkPort != 0;
  })) << ReadFile(LogPath("daemon"));
  // The links to the daemon: connections that are still being set up or
  // torn down elsewhere in the process do not count.
  std::vector<TcpSocket> toQ2Q, toLink;
  EXPECT_TRUE(AppTest::WaitFor(30000, [&] {
    toQ2Q.clear();
    toLink.clear();
    for (const TcpSocket& s : InState(AppTest::SocketsOf(web[0]), kEstablished)) {
      if (s.remotePort == q2qPort) toQ2Q.push_back(s);
      if (s.remotePort == linkPort) toLink.push_back(s);
    }
    return toQ2Q.size() == 1 && toLink.size() == 1;
  })) << ReadFile(LogPath("daemon"));
  ASSERT_EQ(1u, toQ2Q.size());
  ASSERT_EQ(1u, toLink.size());
  EXPECT_EQ(kLoopback, toQ2Q[0].remoteAddress);
  EXPECT_EQ(kLoopback, toLink[0].remoteAddress);
  EXPECT_TRUE(InState(AppTest::SocketsOf(web[0]), kListening).empty());
  // The daemon says so once the link's handshake is through, which may be
  // a little after the connection stands.
  EXPECT_TRUE(AppTest::WaitFor(15000, [&] {
    return ReadFile(LogPath("daemon")).find("KVB Connected!") != std::string::npos;
  })) << ReadFile(LogPath("daemon"));

  // Ended by the system, the web process shuts down in order.
  ASSERT_EQ(0, kill(web[0], SIGTERM));
  EXPECT_EQ(4002, browser.WaitClosed(20000)) << ReadFile(LogPath("daemon"));
  EXPECT_EQ("0", browser.CloseText());
  EXPECT_TRUE(AppTest::WaitFor(10000, [&] { return AppTest::ChildrenOf(daemon.Pid()).empty(); }));
  daemon.Terminate();
  EXPECT_EQ(0, daemon.Wait());
}

}  // namespace

namespace {

// Sends frames of the given service ids over a connection that has shown the
// session key, as a peer process would.
class RawPeer {
 public:
  ~RawPeer() {
    if (m_fd >= 0) close(m_fd);
  }
  bool Connect(uint16_t port) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    return connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  // Listens on an ephemeral loopback port; returns it.
  uint16_t Listen() {
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_listener, 1);
    socklen_t size = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
  }
  // Accepts the peer and reads the key it shows first.
  bool AcceptWithKey(const std::vector<unsigned char>& key) {
    m_fd = accept(m_listener, nullptr, nullptr);
    close(m_listener);
    std::vector<unsigned char> got(key.size());
    size_t at = 0;
    while (m_fd >= 0 && at < got.size()) {
      const ssize_t n = read(m_fd, got.data() + at, got.size() - at);
      if (n <= 0) return false;
      at += size_t(n);
    }
    return got == key;
  }
  void Send(const std::vector<unsigned char>& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = write(m_fd, bytes.data() + at, bytes.size() - at);
      if (n <= 0) return;
      at += size_t(n);
    }
  }
  // Reads frames until one of the service arrives (or 10 s pass); its token.
  bool AwaitRequest(uint8_t service, uint32_t& token) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      std::vector<unsigned char> header(12);
      if (!ReadExactly(header, end)) return false;
      uint32_t length = 0;
      for (int i = 3; i >= 0; --i) length = (length << 8) | header[8 + i];
      std::vector<unsigned char> payload(length);
      if (!ReadExactly(payload, end)) return false;
      if (header[3] != service) continue;
      token = 0;
      for (int i = 3; i >= 0; --i) token = (token << 8) | header[4 + i];
      return true;
    }
    return false;
  }
  void SendEmptyFrames(const std::vector<uint8_t>& services) {
    uint32_t token = 100;
    for (uint8_t id : services) Send(Fixtures::Q2QFrameWriter().Frame(id, token++));
  }

 private:
  bool ReadExactly(std::vector<unsigned char>& bytes, std::chrono::steady_clock::time_point end) {
    size_t at = 0;
    while (at < bytes.size()) {
      pollfd ready{m_fd, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0) return false;
      const ssize_t n = read(m_fd, bytes.data() + at, bytes.size() - at);
      if (n <= 0) return false;
      at += size_t(n);
    }
    return true;
  }
  static sockaddr_in Loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }
  int m_fd = -1;
  int m_listener = -1;
};

std::string Missing(uint8_t id) { return "non-existing service " + std::to_string(unsigned(id)); }

class KdxServices : public KdxProgram {
 protected:
  std::vector<unsigned char> Key() const {
    return Q2Q::SessionKey::FromHex(env[1].substr(env[1].find('=') + 1)).Bytes();
  }
  // Services are registered all through the boot: frames sent before its
  // end may meet a service that is not there yet.
  void WaitBooted(const std::string& logName) {
    ASSERT_TRUE(AppTest::WaitFor(15000, [&] {
      return ReadFile(LogPath(logName)).find("Boot finished") != std::string::npos;
    })) << ReadFile(LogPath(logName));
  }
  // Which of the ids the process's log reports as unknown.
  void ExpectRegistered(const std::string& logName, const std::vector<uint8_t>& registered,
                        const std::vector<uint8_t>& unknown) {
    ASSERT_TRUE(AppTest::WaitFor(5000, [&] {
      return ReadFile(LogPath(logName)).find(Missing(unknown.back())) != std::string::npos;
    })) << ReadFile(LogPath(logName));
    const std::string log = ReadFile(LogPath(logName));
    for (uint8_t id : unknown) EXPECT_NE(std::string::npos, log.find(Missing(id))) << unsigned(id);
    for (uint8_t id : registered) EXPECT_EQ(std::string::npos, log.find(Missing(id))) << unsigned(id);
  }
};

TEST_F(KdxServices, DaemonServesItsServiceIds) {
  WriteProject();
  KdxProcess& daemon = StartAndBoot({"-webdaemon", "-nogui", "-q2qport", "0"}, "daemon");
  ASSERT_TRUE(daemon.IsRunning()) << daemon.Stderr();
  WaitBooted("daemon");
  RawPeer peer;
  ASSERT_TRUE(peer.Connect(ServerPort(daemon, "daemon")));
  peer.Send(Key());
  // Tags, special functions, communication emulation, recipes, user
  // management and graphs; no system-message service on this side.
  peer.SendEmptyFrames({2, 3, 5, 7, 8, 9, 6});
  ExpectRegistered("daemon", {2, 3, 5, 7, 8, 9}, {6});
  // The empty frames of the special-function, recipe and user services
  // were dropped with a line each; the runtime reads on.
  const std::string log = ReadFile(LogPath("daemon"));
  for (const char* dropped : {"A remote special-function request ended early", "Recipe request 0 ended early",
                              "User management request 0 ended early"})
    EXPECT_NE(std::string::npos, log.find(dropped)) << dropped;
  EXPECT_TRUE(daemon.IsRunning());
  daemon.Terminate();
  EXPECT_EQ(0, daemon.Wait());
}

TEST_F(KdxServices, WebProcessServesItsServiceIds) {
  WriteProject();
  RawPeer runtime;
  const uint16_t port = runtime.Listen();
  Fixtures::DaemonLinkStandIn daemonLink;
  ASSERT_NE(0, daemonLink.Port());
  KdxProcess& web = Start(WithProject({"-web", std::to_string(daemonLink.Port()), "-q2qport", std::to_string(port),
                                       "-visu", "G@Local", "-debug", "Test", "-dbglogpath", LogPath("web")}));
  ASSERT_TRUE(runtime.AcceptWithKey(Key()));
  // The web process fetches its alarm list first: an empty one.
  uint32_t token = 0;
  ASSERT_TRUE(runtime.AwaitRequest(4, token));
  runtime.Send(Fixtures::Q2QFrameWriter().U8(1).U16(0).Frame(1, token));
  WaitBooted("web");
  EXPECT_EQ(std::vector<std::string>{"/Local"}, daemonLink.Paths());
  // Tags, system messages, communication emulation, recipes, user
  // management and graphs.
  runtime.SendEmptyFrames({2, 5, 6, 7, 8, 9, 3});
  ExpectRegistered("web", {2, 5, 6, 7, 8, 9}, {3});
  web.Terminate();
  EXPECT_EQ(0, web.Wait()) << web.Stderr() << ReadFile(LogPath("web"));
}

}  // namespace

namespace {

// Portrait mode without 2D acceleration only warns: the start goes on.
TEST_F(KdxProgram, PortraitWithoutAccelerationWarnsAndStarts) {
  WriteProject();
  struct Case {
    int degrees;
    int acceleration;
    bool warns;
  };
  const Case cases[] = {{90, 0, true}, {270, 1, false}, {0, 0, false}};
  const std::string warning = "The device is in portrait mode. Currently, 2D acceleration is turned off.";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + " degrees, acceleration " + std::to_string(c.acceleration));
    std::ofstream(deviceDir + "/board.ini", std::ios::trunc)
        << "[Display]\nOrientation=" << c.degrees << "\n[Board]\nAcceleration=" << c.acceleration << "\n";
    KdxProcess& process = Start(WithProject({"-readonly", "1"}));
    EXPECT_EQ(0, process.Wait());
    EXPECT_EQ(c.warns, process.Stderr().find(warning) != std::string::npos) << process.Stderr();
    EXPECT_EQ(c.warns, process.Stderr().find("2D Acceleration warning") != std::string::npos);
  }
}

}  // namespace
