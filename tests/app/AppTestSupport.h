// What the application tests share: a private device directory per test
// process and the path of the built kdx program.
#pragma once

#include "KdxProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace Fixtures {
class ProjectWriter;
}

namespace AppTest {

// Adds the system value of a full alarm history (function 130), which every
// runtime project has and the alarm service shows.
void AddHistoryFullTag(Fixtures::ProjectWriter& writer);
// A user action log of the project: the runtime's data folder and the log's
// folder (header texts 7001 and 7002), one file for all days.
void AddUserLog(Fixtures::ProjectWriter& writer, const std::string& dataDir, const std::string& logDir);

// A new private directory under the system's temporary folder.
std::string MakeTempDir(const char* prefix);
// Points KAVENO_DEVICE_DIR at a private directory (once per process) and returns it.
const std::string& DeviceDir();
void RemoveTree(const std::string& path);
// Removes a device directory with the remote-control channel's objects of
// it, which the system keeps after the processes that used them.
void RemoveDeviceDir(const std::string& path);

// The folders of one test's kdx runs: a private device directory and a work
// folder with the project folder in it, removed when the test ends, and the
// environment that points a started kdx at them with a fresh Q2Q session key.
// A test fixture derives from it after ::testing::Test, so that the
// processes it keeps end before their folders go.
struct KdxDirs {
  explicit KdxDirs(const std::string& prefix);
  ~KdxDirs();
  KdxDirs(const KdxDirs&) = delete;
  KdxDirs& operator=(const KdxDirs&) = delete;

  std::string deviceDir, work, project;
  std::vector<std::string> env;
};

// One kdx run of a test with its debug log at level Info in the work folder;
// the process ends before the folders go.
struct KdxLogRun : KdxDirs {
  explicit KdxLogRun(const std::string& prefix) : KdxDirs(prefix) {}

  std::string LogPath() const { return work + "/kdx.log"; }
  std::string Log() const;
  // Everything the run said: standard error and output, then the log.
  std::string Output() const;
  // Starts kdx on the project; waits until the log holds the text or the
  // program ends.
  KdxProcess& StartUntil(const std::string& text);

  std::unique_ptr<KdxProcess> process;
};

}  // namespace AppTest
