#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <atomic>
#include <thread>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "device/KdxShutdownManager.h"
#include "platform/drivers/DriverSettings.h"
#include "platform/logger/OutputPolicy.h"
#include "platform/wince/KernelObject.h"
#include "platform/wince/Mutex.h"
#include "utility/Log.h"
#include "utility/Process.h"

namespace fs = boost::filesystem;

namespace {

class ShutdownManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-shutdown-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("KAVENO_DEVICE_DIR", dir.c_str(), 1);
    kq::Logger::OutputPolicy::Dynamic::SetSink([this](const std::string& line) { log += line; });
  }
  void TearDown() override {
    KdxShutdownManager::Destroy();
    kq::Logger::OutputPolicy::Dynamic::Close();
    unsetenv("KAVENO_DEVICE_DIR");
    fs::remove_all(dir);
  }
  void WriteScript(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
  }
  std::string dir;
  std::string log;
};

TEST_F(ShutdownManagerTest, WaitsWhileAnotherHolderRestarts) {
  // Without a holder the start goes on at once.
  EXPECT_TRUE(KdxShutdownManager::Instance().WaitForRestart());
  KdxShutdownManager::Destroy();

  std::atomic<bool> held{false}, released{false};
  std::thread holder([&] {
    HANDLE m = CreateMutexW(nullptr, TRUE, u"KdxRestartingMutex");
    held = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    released = true;
    ReleaseMutex(m);
    CloseHandle(m);
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(KdxShutdownManager::Instance().WaitForRestart());
  // The wait ended only once the restart in progress let go of the mutex.
  EXPECT_TRUE(released.load());
  holder.join();
}

TEST_F(ShutdownManagerTest, RestartEndsInOrderAndRunsTheCustomCommandBeforeTheNewStart) {
  int sequences = 0;
  KdxShutdownManager& m = KdxShutdownManager::Instance();
  m.SetShutdownSequence([&] { ++sequences; });
  const std::string project = dir + "/project/";
  fs::create_directories(project + "custom");
  WriteScript(project + "custom/after.sh", "echo \"$1\" > \"$(dirname \"$0\")/ran.txt\"\n");
  EXPECT_TRUE(m.WaitForRestart());
  m.SetProjectDirectory(project);
  EXPECT_FALSE(KdxShutdownManager::IsRestartPending());
  // Nothing outside the program is needed: the restart is asked for, and the
  // runtime ends in order first.
  EXPECT_TRUE(m.Restart("after.sh one"));
  EXPECT_EQ(sequences, 1);
  EXPECT_TRUE(KdxShutdownManager::IsRestartPending());
  EXPECT_EQ(m.GetRestartCommand(), "after.sh one");
  KdxShutdownManager::Destroy();
  EXPECT_EQ(Read(project + "custom/ran.txt"), "one");
  // The request outlives the instance, for the program's end.
  EXPECT_TRUE(KdxShutdownManager::IsRestartPending());
}

TEST_F(ShutdownManagerTest, CustomCommandsStayInTheCustomFolder) {
  const std::string project = dir + "/project/";
  fs::create_directories(project + "custom");
  WriteScript(dir + "/outside.sh", "touch \"" + dir + "/escaped\"\n");
  WriteScript(project + "custom/plain.sh", "touch \"$(dirname \"$0\")/plain-ran\"\n");
  KdxShutdownManager& m = KdxShutdownManager::Instance();
  m.RunCustomCommand("../../outside.sh", project);
  m.RunCustomCommand("/bin/true", project);
  EXPECT_FALSE(fs::exists(dir + "/escaped"));
  EXPECT_NE(log.find("is not inside the custom folder"), std::string::npos);
  m.RunCustomCommand("plain.sh", project);
  EXPECT_TRUE(fs::exists(project + "custom/plain-ran"));
  // Shell syntax in the arguments is only text.
  WriteScript(project + "custom/args.sh", "echo \"$1\" > \"$(dirname \"$0\")/args.txt\"\n");
  m.RunCustomCommand("args.sh ;touch", project);
  EXPECT_EQ(Read(project + "custom/args.txt"), ";touch");
}

TEST_F(ShutdownManagerTest, ARequestedRebootHappensOnceAtTheEnd) {
  int sequences = 0;
  KdxShutdownManager::Instance().SetShutdownSequence([&] { ++sequences; });
  EXPECT_TRUE(KdxShutdownManager::Instance().RequestReboot());
  EXPECT_EQ(sequences, 1);
  EXPECT_EQ(drivers::GetNumber("Board.RebootCount", 0), 0u);
  KdxShutdownManager::Destroy();
  EXPECT_EQ(drivers::GetNumber("Board.RebootCount", 0), 1u);
  KdxShutdownManager::Destroy();
  EXPECT_EQ(drivers::GetNumber("Board.RebootCount", 0), 1u);
}

}  // namespace
