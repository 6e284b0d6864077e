// The real kdx loading a project: which file it opens, the trace of each
// load step, the project tables, the start-up synchronisation of the
// communications in every mode with communications, and the remote control
// started by the load.
#include "AppTestSupport.h"
#include "KdxProcess.h"

#include "device/RemoteControl.h"
#include "tests/fixtures/ProjectWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using AppTest::KdxProcess;
using AppTest::ReadFile;

// Record option bits of a communication tag: read once at start-up and read
// (1), written (8).
constexpr std::uint8_t TagRead = 0x01;
constexpr std::uint8_t TagWrite = 0x08;

class KdxLoad : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxLoad() : AppTest::KdxDirs("kaveno-load") {}
  void TearDown() override { processes.clear(); }

  // Two communications: the first one's tags are read once at start-up,
  // its tag "M" is the gateway master of "S" on the second one; one
  // screen, texts, an id list, a font style, a trend record and an
  // id-to-byte assignment.
  Fixtures::ProjectWriter Plant(const std::string& visu = "") {
    Fixtures::ProjectWriter w("plant", visu);
    Fixtures::Communication first;
    first.name = "PLC1";
    first.extraLines = {"Value.A=5", "Value.B=7", "Value.M=9"};
    Fixtures::Communication second;
    second.name = "PLC2";
    second.extraLines = {"Value.S=0"};
    w.AddCommunication(first);
    w.AddCommunication(second);
    Fixtures::TagSpec int16;
    int16.code = Fixtures::CodeInt16;
    w.AddCommTag(0, "A", int16, TagRead);
    w.AddCommTag(0, "B", int16, TagRead | TagWrite);
    const std::uint32_t master = w.AddCommTag(0, "M", int16, TagRead | TagWrite);
    const std::uint32_t slave = w.AddCommTag(1, "S", int16, TagRead | TagWrite);
    w.AddGateway(master, slave);
    AppTest::AddHistoryFullTag(w);
    w.AddScreen(1, "Main");
    w.AddTableText(2, 1, "Start");
    w.AddIdList(3, {4, 5});
    w.AddFontStyle(2, 0x02, 16);
    w.AddTrendRecord(42);
    w.AddIdByte(1, 2);
    w.AddValueMap({0xFF00FF00u, {{1, 4, master, 0xFFFF0000u}}});
    return w;
  }
  KdxProcess& Start(std::vector<std::string> args) {
    args.insert(args.begin(), {"-project", project});
    processes.emplace_back(new KdxProcess(args, work, env));
    return *processes.back();
  }
  std::string LogPath(const std::string& name) const { return work + "/" + name + ".log"; }
  // Runs with the debug log until the log holds the text or the program ends.
  KdxProcess& StartUntil(std::vector<std::string> args, const std::string& logName, const std::string& text) {
    args.insert(args.end(), {"-debug", "Debug4", "-dbglogpath", LogPath(logName)});
    KdxProcess& process = Start(args);
    AppTest::WaitFor(
        20000, [&] { return ReadFile(LogPath(logName)).find(text) != std::string::npos || !process.IsRunning(); });
    return process;
  }
  // Names of the remote-control objects depend on the device directory.
  template <class F>
  void WithDeviceDir(F f) {
    const char* old = std::getenv("KAVENO_DEVICE_DIR");
    const std::string previous = old ? old : "";
    setenv("KAVENO_DEVICE_DIR", deviceDir.c_str(), 1);
    f();
    setenv("KAVENO_DEVICE_DIR", previous.c_str(), 1);
  }
  // The status block that the remote-control party of the panel creates.
  uint32_t* CreateStatusBlock() {
    uint32_t* block = nullptr;
    WithDeviceDir([&] {
      const int fd = shm_open(RemoteControl::ObjectName(RemoteControl::kStatusBlock).c_str(), O_RDWR | O_CREAT, 0600);
      if (fd < 0) return;
      if (ftruncate(fd, RemoteControl::kStatusWords * 4) == 0) {
        void* view = mmap(nullptr, RemoteControl::kStatusWords * 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (view != MAP_FAILED) block = static_cast<uint32_t*>(view);
      }
      close(fd);
    });
    return block;
  }
  // Whether another process holds the board's remote-control slot 0.
  bool SlotZeroHeld() const {
    const int fd = open((deviceDir + "/remote-slot-0.lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
  }

  std::vector<std::unique_ptr<KdxProcess> > processes;
};

// Every load step writes its trace line, in the load's order, the project
// tables are read and each communication's start-up synchronisation ends.
TEST_F(KdxLoad, LoadTracesItsStepsReadsTheTablesAndSynchronisesTheCommunications) {
  Plant().WriteTo(project);
  KdxProcess& process = StartUntil({}, "plant", "Start-up synchronisation of communication 1 done");
  ASSERT_TRUE(process.IsRunning()) << process.Stderr() << ReadFile(LogPath("plant"));
  const std::string log = ReadFile(LogPath("plant"));
  const char* const steps[] = {"[MTSTART]: ReadProject",
                               "<Communication creation> Memory usage",
                               "Deserialization of 5 tags",
                               "Project tables: 1 screens, 1 + 0 texts, 1 id lists, 1 trend records, 1 font styles, "
                               "0 unit conversions, 0 screen records, 0 display formats, 1 id bytes, 1 value maps",
                               "Started communications",
                               "<Deserialized project>",
                               "<Finished reading project plant.prj>",
                               "[MTSTOP]: ReadProject"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(std::string::npos, next) << step << "\n" << log;
    at = next;
  }
  EXPECT_NE(std::string::npos, log.find("Start-up synchronisation of communication 0 done")) << log;
  EXPECT_NE(std::string::npos, log.find("Start-up synchronisation of communication 1 done")) << log;
  process.Terminate();
  EXPECT_EQ(0, process.Wait());
}

// The serving modes read the same tables and run the same start-up
// synchronisation.
TEST_F(KdxLoad, ServingModesSynchroniseTheirCommunications) {
  Plant().WriteTo(project);
  for (const auto& args : std::vector<std::vector<std::string> >{{"-webdaemon", "-nogui", "-q2qport", "0"},
                                                                 {"-webdaemon", "-q2qport", "0"}}) {
    const std::string name = "serving" + std::to_string(args.size());
    KdxProcess& process = StartUntil(args, name, "Start-up synchronisation of communication 1 done");
    ASSERT_TRUE(process.IsRunning()) << process.Stderr() << ReadFile(LogPath(name));
    EXPECT_NE(std::string::npos, ReadFile(LogPath(name)).find("Start-up synchronisation of communication 0 done"));
    EXPECT_NE(std::string::npos, ReadFile(LogPath(name)).find("1 id bytes, 1 value maps"));
    process.Terminate();
    EXPECT_EQ(0, process.Wait());
  }
}

// With every communication switched off on the command line the
// communications are brought into their state, but nothing is synchronised.
TEST_F(KdxLoad, CommunicationsOffStartNoSynchronisation) {
  Plant().WriteTo(project);
  KdxProcess& process = StartUntil({"-commoff"}, "off", "[MTSTOP]: ReadProject");
  ASSERT_TRUE(process.IsRunning()) << process.Stderr();
  process.Terminate();
  EXPECT_EQ(0, process.Wait());
  const std::string log = ReadFile(LogPath("off"));
  EXPECT_NE(std::string::npos, log.find("Started communications")) << log;
  EXPECT_EQ(std::string::npos, log.find("Start-up synchronisation of communication")) << log;
}

// The runtime process opens "<name>@.kvp": the file of a visualisation
// beside it is not its project, and one alone is no project of the runtime.
TEST_F(KdxLoad, RuntimeOpensTheProjectFileWithoutVisualisationName) {
  Plant().WriteTo(project);
  Fixtures::ProjectWriter other("other", "Local");
  other.WriteTo(project);
  Plant().WriteTo(project);  // comm.ini of the plant
  KdxProcess& process = StartUntil({"-readonly", "1"}, "named", "[MTSTOP]: ReadProject");
  EXPECT_EQ(0, process.Wait());
  EXPECT_NE(std::string::npos, ReadFile(LogPath("named")).find("<Finished reading project plant.prj>"));

  std::remove((project + "appl/plant@.kvp").c_str());
  KdxProcess& alone = Start({"-readonly", "1"});
  EXPECT_EQ(6, alone.Wait());

  // A damaged "<name>@.kvp" is found, and fails to load.
  Plant().WriteTo(project, Fixtures::Break::TruncateTags);
  KdxProcess& damaged = Start({"-readonly", "1"});
  EXPECT_EQ(2, damaged.Wait());
}

// A project file that is there but cannot be opened (here a link to
// nothing: the suite runs as root, whom no file mode stops) ends the start
// with 6, and without a display the reason is on stderr.
TEST_F(KdxLoad, AnUnopenableProjectFileIsNamedOnStderr) {
  Plant().WriteTo(project);
  const std::string path = project + "appl/plant@.kvp";
  ASSERT_EQ(0, std::remove(path.c_str()));
  ASSERT_EQ(0, symlink((project + "appl/gone").c_str(), path.c_str()));
  KdxProcess& process = Start({"-readonly", "1"});
  EXPECT_EQ(6, process.Wait());
  EXPECT_NE(std::string::npos, process.Stderr().find("Can't find or read from file '" + path + "' !"))
      << process.Stderr();
}

// A string table or the value maps reaching beyond the end of the project
// file: the operator is told that the file cannot be read, and the start
// ends as a failed load, in the runtime and in a serving mode.
TEST_F(KdxLoad, ADamagedTableIsAnUnreadableProjectFile) {
  struct Damage {
    std::string name;
    std::function<void(Fixtures::ProjectWriter&)> apply;
    Fixtures::Break brk;
  };
  const std::vector<Damage> damages = {
      {"texts",
       [](Fixtures::ProjectWriter& w) {
         w.AddStringRecord(Fixtures::StringTable::Project, Fixtures::StringRecord{9, "far", -1, 0x7FFFFFF0u});
       },
       Fixtures::Break::None},
      {"table2",
       [](Fixtures::ProjectWriter& w) {
         w.AddStringRecord(Fixtures::StringTable::Table2, Fixtures::StringRecord{2, "long", 0x7FFF});
       },
       Fixtures::Break::None},
      {"maps", [](Fixtures::ProjectWriter&) {}, Fixtures::Break::TruncateValueMaps},
  };
  for (const Damage& damage : damages) {
    for (const std::vector<std::string>& mode :
         std::vector<std::vector<std::string> >{{}, {"-webdaemon", "-nogui", "-q2qport", "0"}}) {
      const std::string name = damage.name + std::to_string(mode.size());
      Fixtures::ProjectWriter w = Plant();
      damage.apply(w);
      const std::string path = w.WriteTo(project, damage.brk);
      KdxProcess& process = StartUntil(mode, name, "[MTSTART]: ReadProject");
      EXPECT_EQ(2, process.Wait()) << name << process.Stderr();
      const std::string log = ReadFile(LogPath(name));
      EXPECT_NE(std::string::npos, log.find("Can't find or read from file '" + path + "' !")) << name << log;
      EXPECT_EQ(std::string::npos, log.find("[MTSTOP]: ReadProject")) << name;
    }
  }
}

// A record that a section reader refuses (a tag of a data type no reader
// knows) fails the load as a damaged table does: the start ends with 2, as
// the test tool's does, and the reason is shown.
TEST_F(KdxLoad, ARecordTheReaderRefusesFailsTheLoad) {
  Fixtures::ProjectWriter w = Plant();
  w.AddTag(Fixtures::SpecOf(14));
  w.WriteTo(project);
  KdxProcess& process = StartUntil({}, "refused", "[MTSTART]: ReadProject");
  EXPECT_EQ(2, process.Wait()) << process.Stderr();
  const std::string said = process.Stderr() + ReadFile(LogPath("refused"));
  EXPECT_NE(std::string::npos, said.find("Unknown data type code 14 of tag")) << said;
}

// Remote control starts beside the load: the process attaches to the
// panel's status block and holds its slot of the board while it runs; on a
// panel without a remote-control party the start fails with a message once
// the boot takes its result, and the boot goes on.
TEST_F(KdxLoad, RemoteControlStartsBesideTheLoad) {
  Plant().WriteTo(project);
  // A panel without a remote-control party.
  std::ofstream(deviceDir + "/board.ini") << "[Remote]\nPresent=0\n";
  KdxProcess& lonely = StartUntil({}, "lonely", "Boot finished");
  ASSERT_TRUE(lonely.IsRunning()) << lonely.Stderr();
  EXPECT_NE(std::string::npos,
            ReadFile(LogPath("lonely")).find("Accessing 'Initialize RemoteControl' failed with error '1' !"));
  lonely.Terminate();
  EXPECT_EQ(0, lonely.Wait());

  std::ofstream(deviceDir + "/board.ini", std::ios::trunc) << "[Remote]\nPresent=1\n";
  uint32_t* block = CreateStatusBlock();
  ASSERT_NE(nullptr, block);
  block[RemoteControl::kState0] = 1;
  KdxProcess& process = StartUntil({}, "remote", "Boot finished");
  ASSERT_TRUE(process.IsRunning()) << process.Stderr();
  EXPECT_EQ(1u, __atomic_load_n(&block[RemoteControl::kAttached], __ATOMIC_SEQ_CST));
  EXPECT_TRUE(SlotZeroHeld());
  EXPECT_EQ(std::string::npos, ReadFile(LogPath("remote")).find("Initialize RemoteControl"));
  process.Terminate();
  EXPECT_EQ(0, process.Wait());
  // The facade's end stops it: detached, the slot given back.
  EXPECT_EQ(0u, __atomic_load_n(&block[RemoteControl::kAttached], __ATOMIC_SEQ_CST));
  EXPECT_FALSE(SlotZeroHeld());
  munmap(block, RemoteControl::kStatusWords * 4);
}

}  // namespace
