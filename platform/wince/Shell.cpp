/*
 * Starts a program directly when the name leads to an executable file, and otherwise passes the
 * document or URL to xdg-open. ShellOpen tries these in that order, so an executable file is run
 * and not opened as a document. A started program is not waited for, while the opener is given a
 * limited time to report failure through its exit code.
 */
#include "platform/wince/Shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/wince/LastError.h"
#include "platform/wince/Process.h"

namespace wince {
namespace {

// How long the opener may take to report; one that takes longer is left to
// finish on its own and counts as started.
constexpr uint32_t kOpenerWaitMs = 5000;

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  // A name with a slash is a path already and is not searched for.
  if (!path || name.empty() || name.find('/') != std::string::npos) return std::string();
  std::istringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH entry traditionally means the current directory; here it is skipped.
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::string();
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

bool ShellOpen(const std::string& file, const std::string& parameters) {
  if (file.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  const std::string path = ProgramPath(file);
  std::string program = IsExecutableFile(path) ? path : FindInPath(path);
  if (!program.empty()) {
    std::vector<std::string> argv = SplitCommandLine(parameters);
    // By convention the first argument is the program itself; the parameters follow it.
    argv.insert(argv.begin(), program);
    const uint32_t pid = SpawnProcess(program, argv, std::string());
    if (pid == 0) return false;
    ReleaseChild(pid);
    return true;
  }
  const bool url = file.find("://") != std::string::npos;
  if (!url && !Exists(path)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  // A URL goes out as it was given, since the result of ProgramPath is meant for files.
  const uint32_t opener = SpawnProcess("xdg-open", {"xdg-open", url ? file : path}, std::string());
  if (opener == 0) return false;
  int exitCode = 0;
  if (!WaitForChild(opener, kOpenerWaitMs, exitCode)) {
    ReleaseChild(opener);
    return true;
  }
  if (exitCode != 0) {
    // xdg-open exits with 2 when the file does not exist; its other failures share one general
    // code.
    SetLastError(exitCode == 2 ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_FUNCTION);
    return false;
  }
  return true;
}

}  // namespace wince
