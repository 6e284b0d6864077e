/*
 * Holds the handle table and the wait loop shared by all waitable objects. The table lock guards
 * handles, names and the fallback; the separate kernel lock guards object state, and waiters sleep
 * on its one condition. Handles map to shared pointers, so an object outlives its closed handle
 * while a wait or another handle still holds it. WaitForObjects tests its objects under the kernel
 * lock, sleeps, and tests again after each wake.
 */
#include "platform/wince/KernelObject.h"

#include "platform/wince/LastError.h"
#include "platform/wince/Thread.h"

#include <map>
#include <unordered_map>

namespace wince {

namespace {

// Handle values start far above any Linux thread id, so that a thread id can
// stand for its thread's handle without colliding with table entries.
constexpr uintptr_t kFirstHandle = 0x40000000u;
constexpr auto kPollInterval = std::chrono::milliseconds(5);

// Names are held weakly: a name alone does not keep its object alive.
struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, KernelObjectPtr> objects;
  uintptr_t next = kFirstHandle;
  std::function<KernelObjectPtr(HANDLE)> fallback;
  std::map<std::u16string, std::weak_ptr<KernelObject>> names;
};

// The kernel state outlives every static destructor: threads may still
// close handles while the process ends.
Table& GetTable() {
  static Table* table = new Table;
  return *table;
}

struct Kernel {
  std::mutex lock;
  std::condition_variable changed;
};
Kernel& GetKernel() {
  static Kernel* kernel = new Kernel;
  return *kernel;
}

}  // namespace

KernelObject::~KernelObject() = default;

std::mutex& KernelLock() { return GetKernel().lock; }

// Wakes all waiters, because they share one condition and each has to test its own objects again.
void NotifyWaiters() { GetKernel().changed.notify_all(); }

HANDLE InsertHandle(KernelObjectPtr object) {
  if (!object) return nullptr;
  Table& t = GetTable();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

KernelObjectPtr LookupHandle(HANDLE handle) {
  if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
  Table& t = GetTable();
  std::function<KernelObjectPtr(HANDLE)> fallback;
  {
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it != t.objects.end()) return it->second;
    // Copied out so that it runs without the table lock and may itself use the table.
    fallback = t.fallback;
  }
  return fallback ? fallback(handle) : nullptr;
}

bool RemoveHandle(HANDLE handle) {
  // Declared outside the locked block, so OnClose and a possible destructor run after the table
  // lock is released.
  KernelObjectPtr object;
  {
    Table& t = GetTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end()) return false;
    object = std::move(it->second);
    t.objects.erase(it);
  }
  object->OnClose();
  return true;
}

void SetHandleFallback(std::function<KernelObjectPtr(HANDLE)> fallback) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> guard(t.lock);
  t.fallback = std::move(fallback);
}

KernelObjectPtr FindOrRegisterNamedObject(const std::u16string& name, const std::function<KernelObjectPtr()>& make,
                                          bool& existed) {
  Table& t = GetTable();
  // Held across make, so two threads cannot both create the name; make must therefore not call the
  // handle functions, which take the same lock.
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.names.find(name);
  if (it != t.names.end()) {
    if (KernelObjectPtr object = it->second.lock()) {
      existed = true;
      return object;
    }
  }
  existed = false;
  KernelObjectPtr object = make();
  if (object) t.names[name] = object;
  return object;
}

DWORD WaitForObjects(const std::vector<KernelObjectPtr>& objects, bool waitAll, DWORD timeoutMs,
                     const WaitSource& extra) {
  typedef std::chrono::steady_clock Clock;
  for (const KernelObjectPtr& object : objects) {
    if (!object || !object->IsWaitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
  }
  const DWORD self = GetCurrentThreadId();
  const bool infinite = timeoutMs == INFINITE;
  const Clock::time_point deadline =
      infinite ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
  bool polling = false;
  for (const KernelObjectPtr& object : objects) polling = polling || object->NeedsPolling();

  Kernel& k = GetKernel();
  std::unique_lock<std::mutex> lock(k.lock);
  // Counted as watched for as long as this wait runs (ends before the lock
  // is given back).
  struct Watch {
    const std::vector<KernelObjectPtr>& objects;
    explicit Watch(const std::vector<KernelObjectPtr>& watched) : objects(watched) {
      for (const KernelObjectPtr& object : objects) ++object->watchers;
    }
    ~Watch() {
      for (const KernelObjectPtr& object : objects) --object->watchers;
    }
  } watch(objects);
  for (;;) {
    Clock::time_point wake = deadline;
    if (waitAll && !objects.empty()) {
      // Nothing is acquired until every object is ready. If the second of three is not signaled,
      // ready stops at 1 and only the first is unreserved, so an IsSignaled that returns false
      // must leave no reservation behind.
      size_t ready = 0;
      while (ready < objects.size() && objects[ready]->IsSignaled(self)) ++ready;
      if (ready == objects.size()) {
        for (const KernelObjectPtr& object : objects) object->Acquire(self);
        NotifyWaiters();
        return WAIT_OBJECT_0;
      }
      for (size_t i = 0; i < ready; ++i) objects[i]->Unreserve(self);
    } else {
      // When several objects are signaled, the lowest index wins and the others keep their
      // signals.
      for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->IsSignaled(self)) {
          objects[i]->Acquire(self);
          NotifyWaiters();
          return WAIT_OBJECT_0 + static_cast<DWORD>(i);
        }
      }
    }
    // Asked after the objects, so a signaled object goes first. With two objects a ready source
    // returns WAIT_OBJECT_0 + 2.
    if (extra && extra(wake)) return WAIT_OBJECT_0 + static_cast<DWORD>(objects.size());
    const Clock::time_point now = Clock::now();
    // Checked after the tests, so a time-out of 0 still tests everything once.
    if (now >= deadline) return WAIT_TIMEOUT;
    // Shortens only this sleep: with 100 ms left the loop wakes after 5 ms, and the deadline
    // stays.
    if (polling && wake - now > kPollInterval) wake = now + kPollInterval;
    // An endless wait sleeps without a time limit; a wake time already reached skips the sleep and
    // tests again at once.
    if (wake == Clock::time_point::max()) {
      k.changed.wait(lock);
    } else if (wake > now) {
      k.changed.wait_until(lock, wake);
    }
  }
}

}  // namespace wince

BOOL CloseHandle(HANDLE handle) {
  if (wince::RemoveHandle(handle)) return TRUE;
  // Thread ids and the current thread's pseudo handle stand for threads but
  // own nothing; closing them succeeds without effect.
  if (wince::LookupHandle(handle)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
