#include "AppTestSupport.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/RemoteControlObjects.h"

#include "rpc/SessionKey.h"

#include <boost/filesystem.hpp>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace AppTest {

std::string MakeTempDir(const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  return buffer.data();
}

namespace {
std::string processDeviceDir;
void RemoveProcessDeviceDir() { RemoveDeviceDir(processDeviceDir); }
}  // namespace

const std::string& DeviceDir() {
  static const bool made = [] {
    processDeviceDir = MakeTempDir("kaveno-app-dev-");
    setenv("KAVENO_DEVICE_DIR", processDeviceDir.c_str(), 1);
    // Every test binary makes one; without this the temp folder fills over many runs.
    std::atexit(RemoveProcessDeviceDir);
    return true;
  }();
  (void)made;
  return processDeviceDir;
}

void RemoveTree(const std::string& path) {
  boost::system::error_code ignored;
  boost::filesystem::remove_all(path, ignored);
}

void RemoveDeviceDir(const std::string& path) {
  RemoveTree(path);
  TestSupport::UnlinkRemoteControlObjectsOf(path);
}

KdxDirs::KdxDirs(const std::string& prefix)
    : deviceDir((DeviceDir(), MakeTempDir((prefix + "-dev-").c_str()))),
      work(MakeTempDir((prefix + "-").c_str())),
      project(work + "/project/"),
      env({"KAVENO_DEVICE_DIR=" + deviceDir,
           std::string(Q2Q::SessionKey::EnvironmentVariable) + "=" + Q2Q::SessionKey::Generate().ToHex()}) {}

KdxDirs::~KdxDirs() {
  RemoveTree(work);
  RemoveDeviceDir(deviceDir);
}

std::string KdxLogRun::Log() const { return ReadFile(LogPath()); }

std::string KdxLogRun::Output() const { return process->Stderr() + process->Stdout() + Log(); }

KdxProcess& KdxLogRun::StartUntil(const std::string& text) {
  process.reset(new KdxProcess({"-project", project, "-debug", "Info", "-dbglogpath", LogPath()}, work, env));
  WaitFor(20000, [&] { return Log().find(text) != std::string::npos || !process->IsRunning(); });
  return *process;
}

void AddUserLog(Fixtures::ProjectWriter& writer, const std::string& dataDir, const std::string& logDir) {
  const std::uint32_t dataText = 7001, logText = 7002;
  writer.AddHeaderText(dataText, dataDir);
  writer.AddHeaderText(logText, logDir);
  const auto put = [&writer](std::size_t offset, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) writer.SetHeaderByte(offset + i, std::uint8_t(value >> (8 * i)));
  };
  put(180, dataText, 4);
  put(453, 0x01, 1);  // log on, one file for all days
  put(454, 100, 2);   // records per file
  put(456, 5, 2);     // files kept
  put(458, 0, 2);     // no free-space demand
  put(460, logText, 4);
}

void AddHistoryFullTag(Fixtures::ProjectWriter& writer) {
  Fixtures::TagSpec historyFull;
  historyFull.code = Fixtures::CodeSysBool;
  historyFull.functionId = 130;
  writer.AddTag(historyFull);
}

}  // namespace AppTest
