#include "platform/wince/TerminationRequests.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace wince {
namespace {

int g_signalPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
  const int saved = errno;
  const char byte = 1;
  if (write(g_signalPipe[1], &byte, 1) < 0) {
    // Nothing to do in a signal handler; the pipe is never full in practice.
  }
  errno = saved;
}

}  // namespace

void WatchTerminationRequests(void (*onRequest)()) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  if (pipe2(g_signalPipe, O_CLOEXEC) != 0) return;
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::thread([signals, onRequest] {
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
        onRequest();
      else if (n < 0 && errno == EINTR)
        continue;
      else
        break;
    }
  }).detach();
}

}  // namespace wince
