// Factories that make an operating-system call and hand back its result in
// a Handle with the matching close operation. They check nothing: a failed
// call gives a handle that holds the invalid value of its kind, and the
// thread's last error is left as the call set it.
#pragma once

#include "platform/wince/FileApi.h"
#include "platform/wince/GdiObject.h"
#include "platform/wince/Toolhelp.h"
#include "platform/wince/Window.h"
#include "platform/wince/WinTypes.h"
#include "utility/Handle.h"

#include <string>

namespace KPN {
namespace Utility {
// Files and find handles: -1 means none. Everything else: 0 means none.
typedef Handle<HANDLE, -1> FileHandle;
typedef Handle<HANDLE, 0> KernelHandle;
typedef Handle<HWND, 0> WindowHandle;
}  // namespace Utility
}  // namespace KPN

namespace Utils {
namespace System {

KPN::Utility::FileHandle CreateFileHandle(const std::string& path, DWORD desiredAccess, DWORD shareMode,
                                          LPSECURITY_ATTRIBUTES attributes, DWORD creationDisposition,
                                          DWORD flagsAndAttributes, HANDLE templateFile);
KPN::Utility::FileHandle FindFirstFileHandle(const std::string& pattern, LPWIN32_FIND_DATAW first);
KPN::Utility::FileHandle CreateToolhelpSnapshotHandle(DWORD flags, DWORD processId);
// The process list without heaps.
KPN::Utility::FileHandle CreateProcessSnapshot(DWORD processId);
KPN::Utility::KernelHandle OpenProcessHandle(DWORD desiredAccess, BOOL inherit, DWORD processId);
// A null name makes an unnamed mutex.
KPN::Utility::KernelHandle CreateMutexHandle(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, const char* name);
// The calling thread's pseudo handle; never closed.
KPN::Utility::KernelHandle GetCurrentThreadHandle();
// The thread id stands for the thread's handle; never closed.
KPN::Utility::KernelHandle OpenThreadHandle(DWORD desiredAccess, BOOL inherit, DWORD threadId);
KPN::Utility::KernelHandle CreateSolidBrushHandle(COLORREF colour);
KPN::Utility::KernelHandle LoadImageHandle(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height,
                                           UINT flags);
KPN::Utility::WindowHandle CreateWindowHandle(const std::string& className, const std::string& windowName, DWORD style,
                                              int x, int y, int width, int height, HWND parent, HMENU menu,
                                              HINSTANCE instance, LPVOID parameter);
KPN::Utility::WindowHandle CreateWindowExHandle(DWORD exStyle, const std::string& className,
                                                const std::string& windowName, DWORD style, int x, int y, int width,
                                                int height, HWND parent, HMENU menu, HINSTANCE instance,
                                                LPVOID parameter);

// WaitForSingleObject on the held handle.
DWORD WaitForHandle(const KPN::Utility::KernelHandle& handle, DWORD milliseconds);
// ReleaseMutex on the held handle.
BOOL ReleaseMutexHandle(const KPN::Utility::KernelHandle& mutex);

}  // namespace System
}  // namespace Utils
