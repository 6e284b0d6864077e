/*
 * Represents each device context as a kernel object behind a handle, holding just the window it
 * was made for. GetDC inserts a new object on every call, ReleaseDC removes it, and GetDCWindow
 * reads its window back.
 */
#include "platform/wince/DeviceContext.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"
#include "platform/wince/Window.h"

#include <memory>

namespace {

class DeviceContextObject : public wince::KernelObject {
 public:
  explicit DeviceContextObject(HWND window) : window(window) {}
  const HWND window;
};

std::shared_ptr<DeviceContextObject> Lookup(HDC dc) {
  return wince::LookupHandleAs<DeviceContextObject>(reinterpret_cast<HANDLE>(dc));
}

}  // namespace

HDC GetDC(HWND window) {
  if (window && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return reinterpret_cast<HDC>(wince::InsertHandle(std::make_shared<DeviceContextObject>(window)));
}

int ReleaseDC(HWND window, HDC dc) {
  std::shared_ptr<DeviceContextObject> object = Lookup(dc);
  // The window must equal the one given to GetDC, null included; otherwise the context stays live.
  if (!object || object->window != window) return 0;
  return wince::RemoveHandle(reinterpret_cast<HANDLE>(dc)) ? 1 : 0;
}

namespace wince {

bool GetDCWindow(HDC dc, HWND& window) {
  std::shared_ptr<DeviceContextObject> object = Lookup(dc);
  if (!object) return false;
  window = object->window;
  return true;
}

}  // namespace wince
