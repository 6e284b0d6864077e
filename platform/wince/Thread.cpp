#include "platform/wince/Thread.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"

#include <dirent.h>
#include <pthread.h>
#include <time.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr int kCeNormalPriority = 251;

void UnregisterIfGone(DWORD id);
class Joiner;

class ThreadObject : public wince::KernelObject {
 public:
  explicit ThreadObject(DWORD id) : id(id) {}
  // A thread's id finds its record for as long as a handle or the thread
  // itself holds it, so a thread that has ended reads as ended and not as a
  // task that the system may still list for a moment.
  ~ThreadObject() override { UnregisterIfGone(id); }
  bool IsWaitable() const override { return true; }
  bool IsSignaled(DWORD) override { return finished; }

  DWORD id;
  bool finished = false;  // under the kernel lock
  // The joiner of a thread created by this layer (see Joiner), which
  // signals its handle; null for a thread that signals its own end.
  Joiner* joiner = nullptr;
  bool started = true;  // false while created suspended
  DWORD exitCode = STILL_ACTIVE;
  int cePriority = kCeNormalPriority;
  DWORD quantum = 100;
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID parameter = nullptr;
  std::condition_variable resumed;
};
typedef std::shared_ptr<ThreadObject> ThreadObjectPtr;

struct Registry {
  std::mutex lock;
  std::map<DWORD, std::weak_ptr<ThreadObject>> threads;
};
Registry& GetRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

void Register(const ThreadObjectPtr& object) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.threads[object->id] = object;
}

// Only the record that is gone: a new thread may have been given the id.
void UnregisterIfGone(DWORD id) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  const auto it = r.threads.find(id);
  if (it != r.threads.end() && it->second.expired()) r.threads.erase(it);
}

ThreadObjectPtr FindById(DWORD id) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.threads.find(id);
  return it == r.threads.end() ? nullptr : it->second.lock();
}

DWORD LinuxThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

void MarkEnded(const ThreadObjectPtr& object) {
  {
    std::lock_guard<std::mutex> guard(wince::KernelLock());
    object->finished = true;
    if (object->exitCode == STILL_ACTIVE) object->exitCode = 0;
  }
  wince::NotifyWaiters();
}

// The calling thread's record. Threads that this layer did not create (the
// main thread, library threads) get one on first use; it is marked ended
// when the thread ends.
struct CurrentThread {
  ThreadObjectPtr object;
  ~CurrentThread() {
    if (object && !object->joiner) MarkEnded(object);
  }
};
thread_local CurrentThread t_current;

// A thread ends in two steps: its function returns, then the system runs the
// destructors of its per-thread data, ours and every library's (a crypto
// library frees its per-thread generators there). Its handle is signalled
// only after both, so that a waiter may free at once what those last steps
// use. No thread sees its own end, so one joiner thread per process joins
// every ended thread of this layer and then signals its handle.
class Joiner {
 public:
  // The process's joiner, started on first use; nullptr when no thread can
  // be started for it (threads then signal their own end, as before their
  // data is freed). A child made by fork gets a joiner of its own: the
  // parent's thread is not in it.
  static Joiner* Get() {
    static std::mutex lock;
    static Joiner* current = nullptr;
    static pid_t owner = 0;
    std::lock_guard<std::mutex> guard(lock);
    if (current && owner == getpid()) return current;
    // A joiner of the parent stays as it was (it may hold its lock): never
    // freed, as it never ends.
    Joiner* joiner = new Joiner;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, &Joiner::Main, joiner);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
      delete joiner;
      return nullptr;
    }
    current = joiner;
    owner = getpid();
    return current;
  }

  // Called by an ending thread of this layer as its last step of its own.
  void Hand(pthread_t thread, ThreadObjectPtr object) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_ended.emplace_back(thread, std::move(object));
    }
    m_handed.notify_one();
  }

 private:
  static void* Main(void* self) {
    static_cast<Joiner*>(self)->Run();
    return nullptr;
  }

  // Joins in turns with a short limit, not one thread to its end: the last
  // steps of one thread may wait for another thread's end.
  void Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      m_handed.wait(lock, [this] { return !m_ended.empty(); });
      std::pair<pthread_t, ThreadObjectPtr> next = std::move(m_ended.front());
      m_ended.pop_front();
      lock.unlock();
      const int rc = JoinWithin(next.first, std::chrono::milliseconds(2));
      if (rc != ETIMEDOUT) MarkEnded(next.second);
      lock.lock();
      if (rc == ETIMEDOUT) m_ended.push_back(std::move(next));
    }
  }

  // Joins thread if it ends within budget (on the steady clock: a change of
  // the system time moves no limit); ETIMEDOUT otherwise. Through
  // pthread_tryjoin_np, a join that thread checkers see (they know nothing
  // of pthread_clockjoin_np and would report every such thread as leaked).
  static int JoinWithin(pthread_t thread, std::chrono::steady_clock::duration budget) {
    const auto limit = std::chrono::steady_clock::now() + budget;
    // A thread handed over is at its last steps: most have ended at the
    // first or second look, so the pauses start short and grow.
    std::chrono::microseconds pause(50);
    for (;;) {
      const int rc = pthread_tryjoin_np(thread, nullptr);
      if (rc != EBUSY) return rc;
      const auto now = std::chrono::steady_clock::now();
      if (now >= limit) return ETIMEDOUT;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, limit - now));
      pause = std::min(pause * 2, std::chrono::microseconds(1000));
    }
  }

  std::mutex m_lock;
  std::condition_variable m_handed;
  std::deque<std::pair<pthread_t, ThreadObjectPtr>> m_ended;
};

ThreadObjectPtr Current() {
  if (!t_current.object) {
    ThreadObjectPtr found = FindById(LinuxThreadId());
    // An ended thread's record that a handle still holds is not this
    // thread's, though the system gave this thread the same id again.
    if (found) {
      std::lock_guard<std::mutex> guard(wince::KernelLock());
      if (found->finished) found.reset();
    }
    t_current.object = found ? found : std::make_shared<ThreadObject>(LinuxThreadId());
    Register(t_current.object);
  }
  return t_current.object;
}

ThreadObjectPtr Resolve(HANDLE handle) {
  if (handle == CURRENT_THREAD_PSEUDO_HANDLE) return Current();
  return std::dynamic_pointer_cast<ThreadObject>(wince::LookupHandle(handle));
}

const bool g_fallbackInstalled = [] {
  wince::SetHandleFallback([](HANDLE handle) -> wince::KernelObjectPtr {
    if (handle == CURRENT_THREAD_PSEUDO_HANDLE) return Current();
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if (value == 0 || value > 0xFFFFFFFFu) return nullptr;
    return FindById(static_cast<DWORD>(value));
  });
  return true;
}();

struct StartRecord {
  ThreadObjectPtr object;
  pthread_mutex_t gate = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
  bool idKnown = false;
};

void* ThreadMain(void* argument) {
  StartRecord* record = static_cast<StartRecord*>(argument);
  ThreadObjectPtr object = record->object;
  pthread_mutex_lock(&record->gate);
  object->id = LinuxThreadId();
  Register(object);
  record->idKnown = true;
  pthread_cond_signal(&record->cond);
  pthread_mutex_unlock(&record->gate);
  // The creator frees the record once it has read the id.
  t_current.object = object;
  {
    std::unique_lock<std::mutex> lock(wince::KernelLock());
    object->resumed.wait(lock, [&] { return object->started; });
  }
  const DWORD code = object->start(object->parameter);
  {
    std::lock_guard<std::mutex> guard(wince::KernelLock());
    object->exitCode = code;
  }
  if (object->joiner) object->joiner->Hand(pthread_self(), object);
  return nullptr;
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId) {
  (void)g_fallbackInstalled;
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ThreadObjectPtr object = std::make_shared<ThreadObject>(0);
  object->start = start;
  object->parameter = parameter;
  object->started = (flags & CREATE_SUSPENDED) == 0;

  // Joined when a joiner can be had, else detached and signalling its own end.
  object->joiner = Joiner::Get();
  StartRecord* record = new StartRecord;
  record->object = object;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, object->joiner ? PTHREAD_CREATE_JOINABLE : PTHREAD_CREATE_DETACHED);
  if (stackSize >= 65536) pthread_attr_setstacksize(&attr, stackSize);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, ThreadMain, record);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete record;
    wince::SetLastErrorFromErrno(rc);
    return nullptr;
  }
  pthread_mutex_lock(&record->gate);
  while (!record->idKnown) pthread_cond_wait(&record->cond, &record->gate);
  pthread_mutex_unlock(&record->gate);
  const DWORD id = object->id;
  delete record;
  if (threadId) *threadId = id;
  return wince::InsertHandle(object);
}

DWORD ResumeThread(HANDLE thread) {
  ThreadObjectPtr object = Resolve(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  std::lock_guard<std::mutex> guard(wince::KernelLock());
  const DWORD previous = object->started ? 0 : 1;
  object->started = true;
  object->resumed.notify_all();
  return previous;
}

DWORD GetCurrentThreadId() {
  static thread_local DWORD id = LinuxThreadId();
  return id;
}

HANDLE GetCurrentThread() { return CURRENT_THREAD_PSEUDO_HANDLE; }

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  ThreadObjectPtr object = Resolve(thread);
  if (!object || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(wince::KernelLock());
  *exitCode = object->finished ? object->exitCode : STILL_ACTIVE;
  return TRUE;
}

BOOL TerminateThread(HANDLE thread, DWORD) {
  ThreadObjectPtr object = Resolve(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(wince::KernelLock());
  if (object->finished) return TRUE;
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return CeSetThreadPriority(thread, 248 + priority);
}

int GetThreadPriority(HANDLE thread) {
  const int ce = CeGetThreadPriority(thread);
  if (ce == THREAD_PRIORITY_ERROR_RETURN) return ce;
  if (ce < 248) return THREAD_PRIORITY_TIME_CRITICAL;
  return ce - 248;
}

namespace {
// The nice value the process started with: lowered priorities go below it.
const int g_baseNice = [] {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  return errno == 0 ? nice : 0;
}();

// Linux lowers a thread's priority without privileges (its nice value, per
// thread), so priorities below normal take effect: each level below normal
// is five nice steps, the idle level the lowest there is. Normal and above
// are the process's own (raising needs privileges); a thread lowered before
// may not come back up, which leaves it lower, never higher, than asked.
void ApplyNice(DWORD id, int cePriority) {
  if (id == 0) return;
  const int below = cePriority > kCeNormalPriority ? (cePriority - kCeNormalPriority) * 5 : 0;
  const int nice = std::min(19, g_baseNice + below);
  // Only a thread of this process: an id may have been given again.
  if (syscall(SYS_tgkill, getpid(), static_cast<pid_t>(id), 0) != 0) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(id), nice);
}

// Runs use(object) under the kernel lock for the thread of a handle; the
// failure value (last error ERROR_INVALID_HANDLE) when there is none.
template <class Result, class Use>
Result WithThread(HANDLE thread, Result failure, Use use) {
  ThreadObjectPtr object = Resolve(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return failure;
  }
  std::lock_guard<std::mutex> guard(wince::KernelLock());
  return use(*object);
}
}  // namespace

BOOL CeSetThreadPriority(HANDLE thread, int priority) {
  if (priority < 0 || priority > 255) {
    SetLastError(Resolve(thread) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return WithThread<BOOL>(thread, FALSE, [&](ThreadObject& t) {
    t.cePriority = priority;
    if (!t.finished) ApplyNice(t.id, priority);
    return TRUE;
  });
}

int CeGetThreadPriority(HANDLE thread) {
  return WithThread<int>(thread, THREAD_PRIORITY_ERROR_RETURN, [](ThreadObject& t) { return t.cePriority; });
}

BOOL CeSetThreadQuantum(HANDLE thread, DWORD milliseconds) {
  return WithThread<BOOL>(thread, FALSE, [&](ThreadObject& t) {
    t.quantum = milliseconds;
    return TRUE;
  });
}

DWORD CeGetThreadQuantum(HANDLE thread) {
  return WithThread<DWORD>(thread, static_cast<DWORD>(-1), [](ThreadObject& t) { return t.quantum; });
}

namespace wince {

DWORD ThreadIdOfHandle(HANDLE thread) {
  ThreadObjectPtr object = Resolve(thread);
  return object ? object->id : 0;
}

bool IsThreadAlive(DWORD threadId) {
  ThreadObjectPtr object = FindById(threadId);
  if (!object) {
    // A thread that never met this layer: ask the system.
    const std::string task = "/proc/self/task/" + std::to_string(threadId);
    return threadId != 0 && access(task.c_str(), F_OK) == 0;
  }
  std::lock_guard<std::mutex> guard(KernelLock());
  return !object->finished;
}

long CurrentThreadMinorFaults() {
  struct rusage usage;
  return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_minflt : 0;
}

int GetCurrentThreadTimerSlack() { return ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0); }

bool SetCurrentThreadTimerSlack(unsigned long nanoseconds) {
  return ::prctl(PR_SET_TIMERSLACK, nanoseconds, 0, 0, 0) == 0;
}

std::vector<DWORD> ListOwnThreadIds() {
  std::vector<DWORD> ids;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return ids;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    ids.push_back(static_cast<DWORD>(std::strtoul(entry->d_name, nullptr, 10)));
  }
  closedir(tasks);
  return ids;
}

}  // namespace wince
