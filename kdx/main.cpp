// The runtime program: one process of any runtime mode, chosen by its
// command line and its project.
#include "app/Application.h"
#include "render/RunnerGUIImpl.h"
#include "utility/WorkQueue.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

constexpr int kShowNormal = 1;

// A termination request (SIGTERM, SIGINT) ends the main loop on the GUI
// thread, so the process shuts down in order; before the loop runs there is
// nothing to close yet and the process ends at once.
void WatchTerminationSignals(const sigset_t& signals) {
    std::thread([signals] {
        int signal = 0;
        while (sigwait(&signals, &signal) == 0) {
            if (RunnerGUIImpl::Instance()) {
                KPN::Utility::WorkQueue::Instance().Post([] {
                    if (RunnerGUIImpl* runner = RunnerGUIImpl::Instance()) runner->Quit();
                });
            } else {
                std::_Exit(128 + signal);
            }
        }
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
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
