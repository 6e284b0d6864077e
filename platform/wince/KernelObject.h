// Kernel objects behind HANDLE values: one process-wide table maps each
// handle to its object, CloseHandle drops the table's reference, and every
// waitable object keeps its state under one process-wide kernel lock so that
// a wait can watch any mix of them. Other platform files (files, processes)
// derive their objects from KernelObject and register them here.
#pragma once

#include "platform/wince/LastError.h"
#include "platform/wince/WinTypes.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD ERROR_NOT_OWNER = 288;
constexpr DWORD ERROR_TOO_MANY_POSTS = 298;
constexpr DWORD STILL_ACTIVE = 259;

BOOL CloseHandle(HANDLE handle);

namespace wince {

class KernelObject : public std::enable_shared_from_this<KernelObject> {
 public:
  virtual ~KernelObject();

  // The members below are called with the kernel lock held.

  // False for objects that a wait cannot watch (files, for example).
  virtual bool IsWaitable() const { return false; }
  // True when a wait of the given thread would be satisfied now. It may
  // reserve what it tests; a wait that does not take the object calls
  // Unreserve afterwards.
  virtual bool IsSignaled(DWORD threadId) { return (void)threadId, false; }
  // Takes the signal for the given thread (resets an auto-reset event,
  // counts a semaphore down, makes the thread a mutex owner).
  virtual void Acquire(DWORD threadId) { (void)threadId; }
  virtual void Unreserve(DWORD threadId) { (void)threadId; }
  // Objects whose state changes outside this layer (another process, a
  // child's exit) are tested again every few milliseconds while waited for.
  virtual bool NeedsPolling() const { return false; }
  // Called when the table forgets its handle (CloseHandle).
  virtual void OnClose() {}

  // How many waits watch this object now (kernel lock held): a change of
  // an object that no wait watches need not wake the waiters.
  unsigned watchers = 0;
};

typedef std::shared_ptr<KernelObject> KernelObjectPtr;

// The lock that guards the state of every waitable object; waiters sleep on
// KernelCondition and are woken by NotifyWaiters after every state change.
std::mutex& KernelLock();
void NotifyWaiters();

HANDLE InsertHandle(KernelObjectPtr object);
KernelObjectPtr LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
// Removes the handle from the table; false when it was not there.
bool RemoveHandle(HANDLE handle);

// Resolves handles that are not in the table (thread ids, the current
// thread's pseudo handle). Installed by the thread layer.
void SetHandleFallback(std::function<KernelObjectPtr(HANDLE)> fallback);

// Named objects of this process. Returns the live object of that name, or
// registers and returns a new one from make; existed tells which.
KernelObjectPtr FindOrRegisterNamedObject(const std::u16string& name, const std::function<KernelObjectPtr()>& make,
                                          bool& existed);

// Creates an object of type T (by make) under an optional name and returns a
// new handle to it. An existing object of the name is shared and the last
// error is ERROR_ALREADY_EXISTS; an object of another type under the name
// fails with ERROR_INVALID_HANDLE.
template <class T, class Make>
HANDLE CreateNamedObject(LPCWSTR name, Make make) {
  if (!name || !*name) {
    HANDLE handle = InsertHandle(make());
    SetLastError(ERROR_SUCCESS);
    return handle;
  }
  bool existed = false;
  KernelObjectPtr object = FindOrRegisterNamedObject(
      std::u16string(name), [&]() -> KernelObjectPtr { return make(); }, existed);
  if (!object || !std::dynamic_pointer_cast<T>(object)) {
    SetLastError(object ? ERROR_INVALID_HANDLE : ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HANDLE handle = InsertHandle(object);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// Extra wake-up source of a wait (the calling thread's message queue): with
// the kernel lock held it says whether it is ready, and may move the wait's
// wake-up time earlier (a timer that becomes due).
typedef std::function<bool(std::chrono::steady_clock::time_point& wake)> WaitSource;

// Waits until one (or, with waitAll, every) object is signaled, the extra
// source is ready, or the time-out passes. Results as WaitForMultipleObjects:
// WAIT_OBJECT_0 + index, WAIT_OBJECT_0 + count for the extra source,
// WAIT_TIMEOUT, WAIT_FAILED.
DWORD WaitForObjects(const std::vector<KernelObjectPtr>& objects, bool waitAll, DWORD timeoutMs,
                     const WaitSource& extra = WaitSource());

// Looks up the handles of a wait; false (last error set) when there are too
// many or one is not waitable.
bool ResolveWaitHandles(DWORD count, const HANDLE* handles, std::vector<KernelObjectPtr>& objects);

}  // namespace wince
