#include "device/KdxShutdownManager.h"

#include <unistd.h>

#include <vector>

#include "device/Hwapi.h"
#include "platform/wince/Mutex.h"
#include "platform/wince/Process.h"
#include "platform/wince/Wait.h"
#include "utility/CommandLine.h"
#include "utility/FileFunctions.h"
#include "utility/Log.h"
#include "utility/Process.h"

namespace {

KdxShutdownManager* g_instance = nullptr;

const char kChannel[] = "KdxShutdownManager";

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The coordinator is a program beside the runtime; on Linux without the
// ".exe" of its panel name, which is still accepted.
std::string FindCoordinator() {
  const std::string dir = DirectoryOf(KPN::Utility::GetExecutablePath());
  for (const char* name : {"/restartcoordinator", "/restartcoordinator.exe"}) {
    const std::string path = dir + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return std::string();
}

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
  const DWORD error = GetLastError();
  if (!m_restartMutex) return true;
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) {
    const DWORD result = WaitForSingleObject(m_restartMutex, kRestartWaitMs);
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) {
      KPN_LOG(kq::Logger::Log::Warning, kChannel)
          << "Restart of a previous instance still in progress after " << kRestartWaitMs
          << " ms; starting anyway\n";
      CloseHandle(m_restartMutex);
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

std::string KdxShutdownManager::CoordinatorCommandLine(unsigned long processId, const std::string& programPath,
                                                       const std::string& ownCommandLine) {
  return std::to_string(processId) + " \"" + programPath + "\" " + ownCommandLine;
}

bool KdxShutdownManager::Restart(const std::string& command) {
  RunShutdownSequence();
  const std::string coordinator = FindCoordinator();
  if (coordinator.empty()) {
    KPN_LOG(kq::Logger::Log::Error, kChannel) << "Error: restartcoordinator.exe not deployed!\n";
    return false;
  }
  const std::string line = CoordinatorCommandLine(static_cast<unsigned long>(getpid()),
                                                  KPN::Utility::GetExecutablePath(),
                                                  KPN::Utility::GetProcessCommandLine());
  PROCESS_INFORMATION info{};
  if (!Utils::System::CreateProcess(coordinator, line, std::string(), &info)) return false;
  ClosePair(info);
  m_restartCommand = command;
  return true;
}

void KdxShutdownManager::RunCustomCommand(const std::string& command, const std::string& projectDirectory) {
  // No shell: the first word names a program in the project's custom folder,
  // the rest are its arguments.
  const size_t blank = command.find(' ');
  const std::string name = command.substr(0, blank);
  const std::string arguments = blank == std::string::npos ? std::string() : command.substr(blank + 1);
  bool leaves = name.empty() || name[0] == '/' || name[0] == '\\';
  size_t start = 0;
  while (!leaves && start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) leaves = true;
    start = end + 1;
  }
  if (leaves) {
    KPN_LOG(kq::Logger::Log::Error, kChannel) << "Error: custom command '" << name
                                              << "' is not inside the custom folder\n";
    return;
  }
  const std::string program = KPN::Utility::NativeFileName(projectDirectory + "custom/" + name);
  PROCESS_INFORMATION info{};
  if (!Utils::System::CreateProcess(program, arguments, std::string(), &info)) {
    KPN_LOG(kq::Logger::Log::Error, kChannel) << "Error: " << GetLastError() << "\n";
    return;
  }
  WaitForSingleObject(info.hProcess, INFINITE);
  ClosePair(info);
}

void KdxShutdownManager::FinishRestart() {
  if (!m_restartMutex) return;
  if (!m_restartCommand.empty()) RunCustomCommand(m_restartCommand, m_projectDirectory);
  ReleaseMutex(m_restartMutex);
  CloseHandle(m_restartMutex);
  m_restartMutex = nullptr;
}
