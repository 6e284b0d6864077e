#include "utility/HandleFactories.h"

#include "platform/wince/Mutex.h"
#include "platform/wince/Thread.h"
#include "platform/wince/Wait.h"
#include "utility/Charset.h"

namespace Utils {
namespace System {

namespace {
void CloseKernelHandle(HANDLE handle) { ::CloseHandle(handle); }
void CloseFindHandle(HANDLE handle) { ::FindClose(handle); }
void CloseSnapshot(HANDLE handle) { ::CloseToolhelp32Snapshot(handle); }
void DestroyWindowHandle(HWND window) { ::DestroyWindow(window); }
void KeepOpen(HANDLE) {}
void DeleteGdiObject(HANDLE object) { ::DeleteObject(object); }
}  // namespace

KPN::Utility::FileHandle CreateFileHandle(const std::string& path, DWORD desiredAccess, DWORD shareMode,
                                          LPSECURITY_ATTRIBUTES attributes, DWORD creationDisposition,
                                          DWORD flagsAndAttributes, HANDLE templateFile) {
  const std::u16string wide = KPN::Utility::ToUtf16(path);
  HANDLE file = CreateFileW(wide.c_str(), desiredAccess, shareMode, attributes, creationDisposition, flagsAndAttributes,
                            templateFile);
  return KPN::Utility::FileHandle(file, &CloseKernelHandle);
}

KPN::Utility::FileHandle FindFirstFileHandle(const std::string& pattern, LPWIN32_FIND_DATAW first) {
  const std::u16string wide = KPN::Utility::ToUtf16(pattern);
  HANDLE find = FindFirstFileW(wide.c_str(), first);
  return KPN::Utility::FileHandle(find, &CloseFindHandle);
}

KPN::Utility::FileHandle CreateToolhelpSnapshotHandle(DWORD flags, DWORD processId) {
  return KPN::Utility::FileHandle(CreateToolhelp32Snapshot(flags, processId), &CloseSnapshot);
}

KPN::Utility::FileHandle CreateProcessSnapshot(DWORD processId) {
  return CreateToolhelpSnapshotHandle(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, processId);
}

KPN::Utility::KernelHandle OpenProcessHandle(DWORD desiredAccess, BOOL inherit, DWORD processId) {
  return KPN::Utility::KernelHandle(OpenProcess(desiredAccess, inherit, processId), &CloseKernelHandle);
}

KPN::Utility::KernelHandle CreateMutexHandle(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, const char* name) {
  std::u16string wide;
  if (name) wide = KPN::Utility::ToUtf16(name);
  HANDLE mutex = CreateMutexW(attributes, initialOwner, name ? wide.c_str() : nullptr);
  return KPN::Utility::KernelHandle(mutex, &CloseKernelHandle);
}

KPN::Utility::KernelHandle GetCurrentThreadHandle() {
  return KPN::Utility::KernelHandle(CURRENT_THREAD_PSEUDO_HANDLE, &KeepOpen);
}

KPN::Utility::KernelHandle OpenThreadHandle(DWORD, BOOL, DWORD threadId) {
  return KPN::Utility::KernelHandle(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(threadId)), &KeepOpen);
}

KPN::Utility::KernelHandle CreateSolidBrushHandle(COLORREF colour) {
  return KPN::Utility::KernelHandle(CreateSolidBrush(colour), &DeleteGdiObject);
}

KPN::Utility::KernelHandle LoadImageHandle(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height,
                                           UINT flags) {
  return KPN::Utility::KernelHandle(LoadImageW(instance, name, type, width, height, flags), &DeleteGdiObject);
}

KPN::Utility::WindowHandle CreateWindowHandle(const std::string& className, const std::string& windowName, DWORD style,
                                              int x, int y, int width, int height, HWND parent, HMENU menu,
                                              HINSTANCE instance, LPVOID parameter) {
  return CreateWindowExHandle(0, className, windowName, style, x, y, width, height, parent, menu, instance, parameter);
}

KPN::Utility::WindowHandle CreateWindowExHandle(DWORD exStyle, const std::string& className,
                                                const std::string& windowName, DWORD style, int x, int y, int width,
                                                int height, HWND parent, HMENU menu, HINSTANCE instance,
                                                LPVOID parameter) {
  const std::u16string wideClass = KPN::Utility::ToUtf16(className);
  const std::u16string wideName = KPN::Utility::ToUtf16(windowName);
  HWND window = CreateWindowExW(exStyle, wideClass.c_str(), wideName.c_str(), style, x, y, width, height, parent, menu,
                                instance, parameter);
  return KPN::Utility::WindowHandle(window, &DestroyWindowHandle);
}

DWORD WaitForHandle(const KPN::Utility::KernelHandle& handle, DWORD milliseconds) {
  return WaitForSingleObject(handle.Get(), milliseconds);
}

BOOL ReleaseMutexHandle(const KPN::Utility::KernelHandle& mutex) { return ReleaseMutex(mutex.Get()); }

}  // namespace System
}  // namespace Utils
