#include "platform/wince/Wait.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"

namespace wince {

bool ResolveWaitHandles(DWORD count, const HANDLE* handles, std::vector<KernelObjectPtr>& objects) {
  if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    KernelObjectPtr object = LookupHandle(handles[i]);
    if (!object || !object->IsWaitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    objects.push_back(std::move(object));
  }
  return true;
}

}  // namespace wince

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  std::vector<wince::KernelObjectPtr> objects;
  if (count == 0 || !wince::ResolveWaitHandles(count, handles, objects)) {
    if (count == 0) SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return wince::WaitForObjects(objects, waitAll != FALSE, milliseconds);
}
