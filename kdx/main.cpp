// The runtime program: one process of any runtime mode, chosen by its
// command line and its project.
#include "app/Application.h"
#include "device/KdxShutdownManager.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

constexpr int kShowNormal = 1;

int g_signalPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    if (write(g_signalPipe[1], &byte, 1) < 0) {
        // Nothing to do in a signal handler; the pipe is never full in practice.
    }
    errno = saved;
}

// A termination request (SIGTERM, SIGINT) ends the process in order, as a
// close of the window does: the GUI thread shows "Shutting down..." and ends
// the main loop (after the boot, when it comes during the boot). Libraries
// start threads of their own before main (the web engine does), which a
// signal mask set here does not reach: a handler catches the signal on
// whatever thread it lands and hands it to the watcher through a pipe.
void WatchTerminationSignals(const sigset_t& signals) {
    if (pipe2(g_signalPipe, O_CLOEXEC) != 0) return;
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::thread([signals] {
        // The one thread of the program's own that takes the signals.
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        char byte = 0;
        for (;;) {
            // The wait is a poll, which a signal always interrupts: a read
            // would be restarted, and ThreadSanitizer, which runs a handler
            // only once the interrupted call returns, would never run it.
            pollfd ready = {g_signalPipe[0], POLLIN, 0};
            if (poll(&ready, 1, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            const ssize_t n = read(g_signalPipe[0], &byte, 1);
            if (n == 1)
                Application::RequestShutdown();
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;
        }
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
    // A write to a peer that has gone (the X server, a web client) is an
    // error of that write, not the end of the runtime.
    std::signal(SIGPIPE, SIG_IGN);
    // A full disk or the file-size limit fails the write (EFBIG), which the
    // writer reports; the old file stays whole.
    std::signal(SIGXFSZ, SIG_IGN);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    WatchTerminationSignals(signals);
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
