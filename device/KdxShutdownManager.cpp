/*
 * Carries a reboot or restart request across the program's shutdown. The request methods run the
 * shutdown sequence and note what is wanted; the rest happens when Destroy deletes the instance,
 * whose destructor runs the custom command, frees the restart mutex and then asks the board to
 * reboot. The named mutex links two processes: a new instance waits in WaitForRestart until the
 * previous one has finished.
 */
#include "device/KdxShutdownManager.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "device/Hwapi.h"
#include "platform/wince/Mutex.h"
#include "platform/wince/Process.h"
#include "platform/wince/Wait.h"
#include "utility/FileFunctions.h"
#include "utility/Log.h"
#include "utility/Process.h"

namespace {

KdxShutdownManager* g_instance = nullptr;
// Lives outside the instance, so the answer of IsRestartPending outlasts Destroy.
std::atomic<bool> g_restartPending{false};

const char kChannel[] = "KdxShutdownManager";

void ClosePair(PROCESS_INFORMATION& info) {
  if (info.hProcess) CloseHandle(info.hProcess);
  if (info.hThread) CloseHandle(info.hThread);
}

}  // namespace

KdxShutdownManager& KdxShutdownManager::Instance() {
  if (!g_instance) g_instance = new KdxShutdownManager();
  return *g_instance;
}

void KdxShutdownManager::Destroy() {
  delete g_instance;
  g_instance = nullptr;
}

KdxShutdownManager::~KdxShutdownManager() {
  // Comes before the reboot request, so that a custom command has ended by then.
  FinishRestart();
  // Simulated boards record the request; the host is never rebooted.
  if (m_rebootRequested) HWAPI_BoardReboot();
  if (m_restartMutex) CloseHandle(m_restartMutex);
}

bool KdxShutdownManager::WaitForRestart() {
  if (m_restartMutex) {
    CloseHandle(m_restartMutex);
    m_restartMutex = nullptr;
  }
  m_restartMutex = CreateMutexW(nullptr, TRUE, u"KdxRestartingMutex");
  // Read at once, since a later system call may overwrite it.
  const DWORD error = GetLastError();
  if (!m_restartMutex) return true;
  // An existing mutex is opened but not owned, despite the TRUE above, so ownership has to be
  // waited for. An abandoned one, whose owner ended without releasing it, also passes to this
  // process.
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) {
    const DWORD result = WaitForSingleObject(m_restartMutex, kRestartWaitMs);
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) {
      KPN_LOG(kq::Logger::Log::Warning, kChannel)
          << "Restart of a previous instance still in progress after " << kRestartWaitMs << " ms; starting anyway\n";
      CloseHandle(m_restartMutex);
      // Nulled because the mutex was never owned: FinishRestart would otherwise release it.
      m_restartMutex = nullptr;
    }
  }
  return true;
}

void KdxShutdownManager::RunShutdownSequence() {
  if (m_shutdownSequence) m_shutdownSequence();
}

bool KdxShutdownManager::RequestReboot() {
  m_rebootRequested = true;
  RunShutdownSequence();
  return true;
}

bool KdxShutdownManager::Restart(const std::string& command) {
  RunShutdownSequence();
  // The command is only stored here; FinishRestart runs it.
  m_restartCommand = command;
  g_restartPending = true;
  KPN_LOG(kq::Logger::Log::Info, kChannel) << "Restart after the shutdown\n";
  return true;
}

bool KdxShutdownManager::IsRestartPending() { return g_restartPending; }

void KdxShutdownManager::StartAgain(const std::vector<std::string>& arguments) {
  // What this process still holds (lock files, sockets, the log) must not
  // pass to the new start: the new runtime takes its own.
  const std::string why = wince::ExecuteSelfAgain(arguments);
  // Reached only if the new start failed, since success replaces this process.
  std::fprintf(stderr, "Restart failed: %s\n", why.c_str());
}

void KdxShutdownManager::RunCustomCommand(const std::string& command, const std::string& projectDirectory) {
  // No shell: the first word names a program in the project's custom folder,
  // the rest are its arguments.
  const size_t blank = command.find(' ');
  // "copy a b" gives the name "copy" and the arguments "a b". Without a blank, the whole command
  // is the name.
  const std::string name = command.substr(0, blank);
  const std::string arguments = blank == std::string::npos ? std::string() : command.substr(blank + 1);
  bool leaves = name.empty() || name[0] == '/' || name[0] == '\\';
  size_t start = 0;
  while (!leaves && start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    // Compares whole path components: "a..b" passes, while "a/../b" is refused even though it
    // would end up inside the folder.
    if (name.compare(start, end - start, "..") == 0) leaves = true;
    start = end + 1;
  }
  if (leaves) {
    KPN_LOG(kq::Logger::Log::Error, kChannel)
        << "Error: custom command '" << name << "' is not inside the custom folder\n";
    return;
  }
  // projectDirectory must end with a separator, as none is added here.
  const std::string program = KPN::Utility::NativeFileName(projectDirectory + "custom/" + name);
  PROCESS_INFORMATION info{};
  if (!Utils::System::CreateProcess(program, arguments, std::string(), &info)) {
    KPN_LOG(kq::Logger::Log::Error, kChannel) << "Error: " << GetLastError() << "\n";
    return;
  }
  // Blocks until the program ends, however long it takes; its exit code is not looked at.
  WaitForSingleObject(info.hProcess, INFINITE);
  ClosePair(info);
}

// Acts only while this process holds the mutex from WaitForRestart, so a second call does nothing.
// The command runs before the release, which keeps a waiting new instance from starting beside it
// until its wait times out.
void KdxShutdownManager::FinishRestart() {
  if (!m_restartMutex) return;
  if (!m_restartCommand.empty()) RunCustomCommand(m_restartCommand, m_projectDirectory);
  ReleaseMutex(m_restartMutex);
  CloseHandle(m_restartMutex);
  m_restartMutex = nullptr;
}
