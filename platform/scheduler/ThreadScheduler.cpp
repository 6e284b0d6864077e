/*
 * Keeps one process-wide record, behind one mutex, of the ids of running threads and of the
 * settings last given to Start. CreateThread adds an id, Remove drops it, and GetThreadIds and
 * GetSettings return copies that later changes do not touch. Nothing here acts on the strategy or
 * the quanta; they are stored and read back.
 */
#include "platform/scheduler/ThreadScheduler.h"

#include "platform/wince/KernelObject.h"

#include <mutex>
#include <set>

namespace kpnlibc {
namespace ThreadScheduler {

namespace {
struct State {
  std::mutex lock;
  std::set<DWORD> threads;
  Settings settings{false, 0, 0, 0, 0};
};
State& GetState() {
  // Allocated once and never deleted, so a thread still running while the process exits can take
  // the lock and change the set after static destructors have begun.
  static State* state = new State;
  return *state;
}
}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    LPDWORD threadId) {
  State& s = GetState();
  // The id is registered before the thread can run, so that a Remove from a
  // thread that ends at once is never lost.
  std::lock_guard<std::mutex> guard(s.lock);
  DWORD id = 0;
  HANDLE handle = ::CreateThread(attributes, stackSize, start, parameter, CREATE_SUSPENDED, &id);
  if (!handle) return nullptr;
  s.threads.insert(id);
  ::ResumeThread(handle);
  if (threadId) *threadId = id;
  return handle;
}

void Remove(DWORD threadId) {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  // Erasing an id that is not in the set does nothing, so a repeated Remove is harmless.
  s.threads.erase(threadId);
}

BOOL CloseHandle(HANDLE thread) { return ::CloseHandle(thread); }

void Start(uint32_t strategy, uint32_t quantumVisualization, uint32_t quantumCommunication, uint32_t quantumSuspend) {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.settings = Settings{true, strategy, quantumVisualization, quantumCommunication, quantumSuspend};
}

Settings GetSettings() {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.settings;
}

std::vector<DWORD> GetThreadIds() {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  return std::vector<DWORD>(s.threads.begin(), s.threads.end());
}

Handler::Handler(Scope scope) : m_scope(scope) {}

Handler::~Handler() = default;

}  // namespace ThreadScheduler
}  // namespace kpnlibc
