/*
 * Supplies events as kernel objects whose signaled flag the wait code reads through IsSignaled and
 * consumes through Acquire. SetEvent and ResetEvent change the flag under the kernel lock, and
 * SetEvent then wakes the waiters so that they test it again.
 */
#include "platform/wince/Event.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"

namespace {

class EventObject : public wince::KernelObject {
 public:
  EventObject(bool manual, bool state) : manual(manual), signaled(state) {}
  bool IsWaitable() const override { return true; }
  bool IsSignaled(DWORD) override { return signaled; }
  void Acquire(DWORD) override {
    // An auto-reset event is used up by the wait that acquires it; a manual one stays signaled
    // until ResetEvent.
    if (!manual) signaled = false;
  }
  bool manual;
  bool signaled;
};

std::shared_ptr<EventObject> Find(HANDLE handle) {
  std::shared_ptr<EventObject> event = wince::LookupHandleAs<EventObject>(handle);
  if (!event) SetLastError(ERROR_INVALID_HANDLE);
  return event;
}

}  // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  return wince::CreateNamedObject<EventObject>(
      name, [&] { return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE); });
}

BOOL SetEvent(HANDLE handle) {
  std::shared_ptr<EventObject> event = Find(handle);
  if (!event) return FALSE;
  {
    std::lock_guard<std::mutex> guard(wince::KernelLock());
    event->signaled = true;
  }
  // Comes after the flag is set and the guard has ended, so a woken thread finds the event
  // signaled and the lock not held by this call.
  wince::NotifyWaiters();
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  std::shared_ptr<EventObject> event = Find(handle);
  if (!event) return FALSE;
  std::lock_guard<std::mutex> guard(wince::KernelLock());
  event->signaled = false;
  return TRUE;
}
