// Ends the runtime in the ways a project can ask for: a restart of the
// runtime program (the process starts its own program again, with its own
// arguments, once it has ended in order), and a reboot of the panel when the
// process ends. A starting runtime waits while a restart of a previous
// instance is still in progress ("KdxRestartingMutex").
#pragma once

#include <boost/function.hpp>
#include <string>
#include <vector>

#include "platform/wince/WinTypes.h"

class KdxShutdownManager {
 public:
  static KdxShutdownManager& Instance();
  // Finishes a restart, asks for the reboot when one was requested, and
  // deletes the instance.
  static void Destroy();

  // Waits (at most kRestartWaitMs, logged when it gives up) while another
  // process holds the restart mutex, then keeps the mutex until the process
  // ends, so that the next instance started by a restart waits for this one.
  bool WaitForRestart();
  bool RequestReboot();
  // Runs the shutdown sequence: the runtime ends.
  void ShutDown() { RunShutdownSequence(); }
  // Runs the shutdown sequence and asks for the restart at the end of the
  // process (StartAgain); true.
  bool Restart(const std::string& command);
  // Runs the program named by the command's first word from the project's
  // "custom/" folder, directly and with the rest as its arguments; a name that
  // leaves that folder is refused.
  void RunCustomCommand(const std::string& command, const std::string& projectDirectory);
  void FinishRestart();

  void SetProgramText(const std::string& text) { m_programText = text; }
  const std::string& GetProgramText() const { return m_programText; }
  void SetProjectDirectory(const std::string& dir) { m_projectDirectory = dir; }
  const std::string& GetRestartCommand() const { return m_restartCommand; }
  bool IsRebootRequested() const { return m_rebootRequested; }

  // The runtime's shutdown sequence (touch on, lock windows closed,
  // backlight on, "Shutting down...", quit the main loop); installed by the
  // application, empty by default.
  void SetShutdownSequence(const boost::function<void()>& sequence) { m_shutdownSequence = sequence; }

  // Whether a restart was asked for; it outlives the instance, which goes
  // with the application before the program's end.
  static bool IsRestartPending();
  // The restart itself, once the runtime has ended in order: the program
  // replaces itself by a new start of its own executable (never through a
  // shell) with the arguments given. Returns only when that fails, which
  // is reported on stderr.
  static void StartAgain(const std::vector<std::string>& arguments);

  static constexpr DWORD kRestartWaitMs = 60000;

 private:
  KdxShutdownManager() = default;
  ~KdxShutdownManager();
  KdxShutdownManager(const KdxShutdownManager&) = delete;
  KdxShutdownManager& operator=(const KdxShutdownManager&) = delete;

  void RunShutdownSequence();

  HANDLE m_restartMutex = nullptr;
  std::string m_restartCommand;
  std::string m_programText;
  std::string m_projectDirectory;
  bool m_rebootRequested = false;
  boost::function<void()> m_shutdownSequence;
};
