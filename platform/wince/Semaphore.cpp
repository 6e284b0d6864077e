#include "platform/wince/Semaphore.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"

namespace {

class SemaphoreObject : public wince::KernelObject {
 public:
  SemaphoreObject(LONG count, LONG maximum) : count(count), maximum(maximum) {}
  bool IsWaitable() const override { return true; }
  bool IsSignaled(DWORD) override { return count > 0; }
  void Acquire(DWORD) override { --count; }
  LONG count;
  LONG maximum;
};

}  // namespace

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCWSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return wince::CreateNamedObject<SemaphoreObject>(
      name, [&] { return std::make_shared<SemaphoreObject>(initialCount, maximumCount); });
}

BOOL ReleaseSemaphore(HANDLE handle, LONG releaseCount, LONG* previousCount) {
  std::shared_ptr<SemaphoreObject> semaphore = wince::LookupHandleAs<SemaphoreObject>(handle);
  if (!semaphore) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool watched = false;
  {
    std::lock_guard<std::mutex> guard(wince::KernelLock());
    if (releaseCount > semaphore->maximum - semaphore->count) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return FALSE;
    }
    if (previousCount) *previousCount = semaphore->count;
    semaphore->count += releaseCount;
    watched = semaphore->watchers != 0;
  }
  // Only a wait on this semaphore can be satisfied by the release; waking
  // every waiter of the process for a semaphore that nobody waits on (the
  // work queue's) only has them take the kernel lock from the releasing
  // thread, which then waits for it.
  if (watched) wince::NotifyWaiters();
  return TRUE;
}
