// The runtime program: one process of any runtime mode, chosen by its
// command line and its project.
#include "app/Application.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

constexpr int kShowNormal = 1;

// A termination request (SIGTERM, SIGINT) ends the process in order: the
// main loop ends on the GUI thread, or is never entered when the boot is
// still going on.
void WatchTerminationSignals(const sigset_t& signals) {
    std::thread([signals] {
        int signal = 0;
        while (sigwait(&signals, &signal) == 0) {
            Application::RequestQuit();
        }
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
    // A write to a peer that has gone (the X server, a web client) is an
    // error of that write, not the end of the runtime.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    WatchTerminationSignals(signals);

    const std::vector<std::string> args(argv, argv + argc);
    try {
        Application application(args, nullptr, kShowNormal);
        return application.Run();
    } catch (const std::exception&) {
        // The fatal box has shown the failure already.
        return 1;
    } catch (...) {
        return 1;
    }
}
