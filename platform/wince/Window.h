// Windows: handles with a window procedure, an owner thread and a message
// queue. A window here draws nothing by itself; a display layer may attach a
// backend that follows the window's visibility, position and text, and turns
// its own input events into posted messages.
#pragma once

#include "platform/wince/Message.h"
#include "platform/wince/WinTypes.h"

#include <memory>
#include <string>

typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};

constexpr DWORD WS_OVERLAPPED = 0x00000000u;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_DISABLED = 0x08000000u;
constexpr DWORD WS_BORDER = 0x00800000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_EX_TOPMOST = 0x00000008u;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

constexpr int GWL_WNDPROC = -4;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int GWL_ID = -12;
constexpr int GWLP_WNDPROC = GWL_WNDPROC;
constexpr int GWLP_USERDATA = GWL_USERDATA;
constexpr int GWLP_ID = GWL_ID;

ATOM RegisterClassW(const WNDCLASSW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);

// A class name that was never registered gives a window with the default
// procedure. WM_CREATE is sent before the call returns; -1 from it fails
// the creation.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
// Sends WM_DESTROY and destroys the window and its children; only the
// owner thread may destroy a window (unless that thread has ended).
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR text, int maxCount);
// The pointer-sized forms keep pointers whole; the LONG forms cut them.
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);
HWND GetParent(HWND window);
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
BOOL UpdateWindow(HWND window);
BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase);

namespace wince {

// What a display layer attaches to a window; every call comes on the
// window's owner thread, after the window's own state changed.
class WindowBackend {
 public:
  virtual ~WindowBackend();
  virtual void OnShow(HWND window, bool visible);
  virtual void OnMove(HWND window, const RECT& rect);
  virtual void OnText(HWND window, const std::u16string& text);
  virtual void OnInvalidate(HWND window);
  virtual void OnDestroy(HWND window);
};

// Attaches (or, with null, detaches) the backend of a window.
bool AttachWindowBackend(HWND window, std::shared_ptr<WindowBackend> backend);
std::shared_ptr<WindowBackend> GetWindowBackend(HWND window);

// The window procedure of a window (for message delivery) and its owner.
WNDPROC WindowProcedureOf(HWND window);
DWORD WindowThreadOf(HWND window);
// Called by the message layer when a thread's queue closes.
void DestroyWindowsOfThread(DWORD threadId);

}  // namespace wince
