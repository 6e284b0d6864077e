#include "platform/wince/Thread.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <map>
#include <string>

namespace {

constexpr int kCeNormalPriority = 251;

class ThreadObject : public wince::KernelObject {
 public:
  explicit ThreadObject(DWORD id) : id(id) {}
  bool IsWaitable() const override { return true; }
  bool IsSignaled(DWORD) override { return finished; }

  DWORD id;
  bool finished = false;   // under the kernel lock
  bool started = true;     // false while created suspended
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

void Unregister(DWORD id) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.threads.erase(id);
}

ThreadObjectPtr FindById(DWORD id) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.threads.find(id);
  return it == r.threads.end() ? nullptr : it->second.lock();
}

DWORD LinuxThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

// The calling thread's record. Threads that this layer did not create (the
// main thread, library threads) get one on first use; it is marked ended
// when the thread ends.
struct CurrentThread {
  ThreadObjectPtr object;
  ~CurrentThread() {
    if (!object) return;
    {
      std::lock_guard<std::mutex> guard(wince::KernelLock());
      object->finished = true;
      if (object->exitCode == STILL_ACTIVE) object->exitCode = 0;
    }
    wince::NotifyWaiters();
    Unregister(object->id);
  }
};
thread_local CurrentThread t_current;

ThreadObjectPtr Current() {
  if (!t_current.object) {
    ThreadObjectPtr found = FindById(LinuxThreadId());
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

  StartRecord* record = new StartRecord;
  record->object = object;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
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

}  // namespace wince
