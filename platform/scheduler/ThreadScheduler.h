// The thread scheduler module: creates the runtime's threads, keeps the set
// of threads it schedules, and records the strategy and time quanta it is
// started with. Its threads are ordinary threads of the wince layer; the
// strategy and quanta are kept for inspection, Linux does the scheduling.
#pragma once

#include "platform/wince/Thread.h"
#include "platform/wince/WinTypes.h"

#include <cstdint>
#include <vector>

namespace kpnlibc {
namespace ThreadScheduler {

// Creates a thread that runs start(parameter) at once; null on failure.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    LPDWORD threadId);
// Forgets the thread with the given id (threads call it as their last act).
void Remove(DWORD threadId);
// Closes a handle returned by CreateThread; non-zero on success.
BOOL CloseHandle(HANDLE thread);
// Starts scheduling with a strategy and the visualisation, communication
// and suspend quanta in milliseconds.
void Start(uint32_t strategy, uint32_t quantumVisualization, uint32_t quantumCommunication, uint32_t quantumSuspend);

struct Settings {
  bool started;
  uint32_t strategy;
  uint32_t quantumVisualization;
  uint32_t quantumCommunication;
  uint32_t quantumSuspend;
};
Settings GetSettings();
// Ids of the threads created here that have not removed themselves.
std::vector<DWORD> GetThreadIds();

enum Scope { ScopeRuntime = 0, ScopeServing = 1 };

// The module's scope object, kept by the application for its whole life.
class Handler {
 public:
  explicit Handler(Scope scope);
  ~Handler();
  Handler(const Handler&) = delete;
  Handler& operator=(const Handler&) = delete;
  Scope GetScope() const { return m_scope; }

 private:
  Scope m_scope;
};

}  // namespace ThreadScheduler
}  // namespace kpnlibc
