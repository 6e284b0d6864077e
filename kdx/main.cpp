// The runtime program: one process of any runtime mode, chosen by its
// command line and its project.
#include "app/Application.h"
#include "device/KdxShutdownManager.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"

#include "platform/wince/TerminationRequests.h"

#include <csignal>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr int kShowNormal = 1;

}  // namespace

int main(int argc, char** argv) {
  // A write to a peer that has gone (the X server, a web client) is an
  // error of that write, not the end of the runtime.
  std::signal(SIGPIPE, SIG_IGN);
  // A full disk or the file-size limit fails the write (EFBIG), which the
  // writer reports; the old file stays whole.
  std::signal(SIGXFSZ, SIG_IGN);
  // A termination request (SIGTERM, SIGINT) ends the process in order, as
  // a close of the window does: the GUI thread shows "Shutting down..."
  // and ends the main loop (after the boot, when it comes during the boot).
  wince::WatchTerminationRequests(&Application::RequestShutdown);
  // The simulated PLC's record of writes is for tests that run it in
  // their own process; here only its record file can be read.
  kq::Simulation::SimulatedPlc::KeepRecordInMemory(false);

  const std::vector<std::string> args(argv, argv + argc);
  int code = 1;
  try {
    Application application(args, nullptr, kShowNormal);
    code = application.Run();
  } catch (const std::exception&) {
    // The fatal box has shown the failure already.
    return 1;
  } catch (...) {
    return 1;
  }
  // A restart starts the program anew once everything of this run has
  // ended: the application and its modules are gone by now.
  if (KdxShutdownManager::IsRestartPending()) KdxShutdownManager::StartAgain(args);
  return code;
}
