/*
 * Keeps the process's windows in one table by handle, next to the registered classes and the
 * foreground handle, all behind a single mutex. A call looks its handle up as a shared pointer,
 * reads or changes the object under the mutex, and releases it before a window procedure or an
 * attached backend is told. Creation enters the window in the table first and sends WM_CREATE
 * afterwards, so the handler can already use the handle. Destruction goes the other way: children,
 * WM_DESTROY, backend, and only then the table entry and the queue's traces of the window.
 */
#include "platform/wince/Window.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"
#include "platform/wince/MessageQueue.h"
#include "platform/wince/Thread.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct ClassInfo {
  WNDCLASSW info;
  std::u16string name;
  ATOM atom;
};

// Handle, owner, class name and parent are set before the window enters the table and not changed
// afterwards, which is why some callers read them without the lock. A shared pointer keeps the
// object alive after destruction, when its handle is no longer found.
struct WindowObject {
  HWND handle = nullptr;
  DWORD owner = 0;
  std::u16string className;
  std::u16string text;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{0, 0, 0, 0};
  HWND parent = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  bool visible = false;
  std::shared_ptr<wince::WindowBackend> backend;
};
typedef std::shared_ptr<WindowObject> WindowPtr;

// Window handles lie in a range of their own, apart from kernel handles and
// thread ids.
constexpr uintptr_t kFirstWindow = 0x20000000u;

struct State {
  std::mutex lock;
  std::map<std::u16string, ClassInfo> classes;
  ATOM nextAtom = 0xC000;
  std::map<uintptr_t, WindowPtr> windows;
  // Grows by 4 per window (0x20000000, then 0x20000004) and is not turned back when a window goes,
  // so a stale handle does not come to mean a newer window.
  uintptr_t next = kFirstWindow;
  HWND foreground = nullptr;
};
State& GetState() {
  // Never deleted, so the mutex and maps remain usable for threads and static destructors that run
  // while the process exits.
  static State* state = new State;
  return *state;
}

WindowPtr Find(HWND window) {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.windows.find(reinterpret_cast<uintptr_t>(window));
  return it == s.windows.end() ? nullptr : it->second;
}

WindowPtr FindOrFail(HWND window) {
  WindowPtr w = Find(window);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Hands out a counted copy, so the caller can use the backend after the lock is released even if
// another thread detaches it meanwhile.
std::shared_ptr<wince::WindowBackend> BackendOf(const WindowPtr& w) {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  return w->backend;
}

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// A window's fields are read and written under the state lock, since any
// thread may ask about a window; procedures and backends run outside it.
std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(GetState().lock); }

void Destroy(const WindowPtr& w) {
  // Children go first, as their parent's destruction takes them along.
  std::vector<WindowPtr> children;
  {
    // Children are only collected here; destroying them inside this block would deadlock, since
    // Destroy takes the same non-recursive mutex.
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto& entry : s.windows) {
      if (entry.second->parent == w->handle) children.push_back(entry.second);
    }
  }
  for (const WindowPtr& child : children) Destroy(child);
  WNDPROC procedure;
  {
    auto lock = Lock();
    procedure = w->procedure;
  }
  // A procedure runs only on its owner's thread. When another thread clears up after an ended
  // owner, WM_DESTROY is left out, but the backend is still told.
  if (procedure && w->owner == GetCurrentThreadId()) procedure(w->handle, WM_DESTROY, 0, 0);
  std::shared_ptr<wince::WindowBackend> backend = BackendOf(w);
  if (backend) backend->OnDestroy(w->handle);
  {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    // The entry goes only now, so that the WM_DESTROY handler and OnDestroy could still look the
    // handle up.
    s.windows.erase(reinterpret_cast<uintptr_t>(w->handle));
    if (s.foreground == w->handle) s.foreground = nullptr;
    // The local copy above still counts, so dropping this reference does not run that backend's
    // destructor under the lock.
    w->backend.reset();
  }
  if (wince::MessageQueuePtr queue = wince::QueueOfThread(w->owner)) {
    // The kernel lock is taken after the state lock has been released; the two are not nested
    // here.
    std::lock_guard<std::mutex> guard(wince::KernelLock());
    queue->ForgetWindow(w->handle);
  }
}

}  // namespace

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !*windowClass->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  const std::u16string name(windowClass->lpszClassName);
  if (s.classes.count(name)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  ClassInfo info{*windowClass, name, s.nextAtom++};
  // The copied structure still points at the caller's strings, which may not outlive the call. The
  // name is kept as a string of its own, and both pointers are cleared.
  info.info.lpszClassName = nullptr;
  info.info.lpszMenuName = nullptr;
  s.classes.emplace(name, info);
  return info.atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.classes.erase(Text(className)) == 0) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
  }
  return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
  if (parent && !IsWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  WindowPtr w = std::make_shared<WindowObject>();
  w->owner = GetCurrentThreadId();
  w->className = Text(className);
  w->text = Text(windowName);
  w->style = style;
  w->exStyle = exStyle;
  // CW_USEDEFAULT is the smallest int, so it must become 0 before the sums below: a default x with
  // width 100 gives left 0 and right 100.
  if (x == CW_USEDEFAULT) x = 0;
  if (y == CW_USEDEFAULT) y = 0;
  if (width == CW_USEDEFAULT) width = 0;
  if (height == CW_USEDEFAULT) height = 0;
  w->rect = RECT{x, y, x + width, y + height};
  w->parent = parent;
  w->procedure = DefWindowProcW;
  w->id = reinterpret_cast<LONG_PTR>(menu);
  wince::CurrentQueue();
  {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    auto cls = s.classes.find(w->className);
    // The procedure is copied into the window, so unregistering the class later does not affect
    // windows that already exist.
    if (cls != s.classes.end() && cls->second.info.lpfnWndProc) w->procedure = cls->second.info.lpfnWndProc;
    // A window created visible gets no WM_SHOWWINDOW and no OnShow for it; those come from
    // ShowWindow when the state changes.
    if (style & WS_VISIBLE) w->visible = true;
    w->handle = reinterpret_cast<HWND>(s.next);
    s.next += 4;
    s.windows.emplace(reinterpret_cast<uintptr_t>(w->handle), w);
  }
  // The order is that of the structure's fields: height before width and y before x.
  CREATESTRUCTW create{parameter,  instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                       windowName, className, exStyle};
  if (wince::WindowProcedureOf(w->handle)(w->handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    Destroy(w);
    // Set after Destroy, because the procedure called there may leave an error code of its own.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return w->handle;
}

BOOL DestroyWindow(HWND window) {
  WindowPtr w = FindOrFail(window);
  if (!w) return FALSE;
  if (w->owner != GetCurrentThreadId() && wince::IsThreadAlive(w->owner)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  Destroy(w);
  return TRUE;
}

BOOL IsWindow(HWND window) { return window && Find(window) ? TRUE : FALSE; }

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM) {
  // The default answer to WM_CLOSE is destruction, so a procedure that wants to keep its window
  // must not pass this message on.
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

BOOL ShowWindow(HWND window, int command) {
  WindowPtr w = FindOrFail(window);
  if (!w) return FALSE;
  // Minimising counts as hiding; every other command, known or not, shows the window.
  const bool visible = command != SW_HIDE && command != SW_MINIMIZE;
  bool wasVisible;
  WNDPROC procedure;
  {
    auto lock = Lock();
    wasVisible = w->visible;
    w->visible = visible;
    if (visible)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~WS_VISIBLE;
    procedure = w->procedure;
  }
  // Showing a visible window again sends nothing. The result is the earlier visibility, not
  // success: the first show of a hidden window returns FALSE.
  if (wasVisible != visible) {
    if (procedure) procedure(window, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
    if (auto backend = BackendOf(w)) backend->OnShow(window, visible);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  WindowPtr w = Find(window);
  if (!w) return FALSE;
  auto lock = Lock();
  return w->visible ? TRUE : FALSE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  WindowPtr w = FindOrFail(window);
  if (!w) return FALSE;
  const RECT rect{x, y, x + width, y + height};
  WNDPROC procedure;
  {
    auto lock = Lock();
    w->rect = rect;
    procedure = w->procedure;
  }
  if (procedure) {
    // Low word x, high word y: x 10 and y 20 give 20 * 65536 + 10 = 1310730. The masks keep the
    // sign bits of a negative x out of the y half.
    procedure(window, WM_MOVE, 0, static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF)));
    procedure(window, WM_SIZE, 0, static_cast<LPARAM>((height & 0xFFFF) << 16 | (width & 0xFFFF)));
  }
  if (auto backend = BackendOf(w)) backend->OnMove(window, rect);
  return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  WindowPtr w = FindOrFail(window);
  if (!w || !rect) return FALSE;
  auto lock = Lock();
  *rect = w->rect;
  return TRUE;
}

// The client area is the whole window rectangle moved to the origin, with nothing taken off for
// border or caption: {10, 20, 110, 70} gives {0, 0, 100, 50}.
BOOL GetClientRect(HWND window, LPRECT rect) {
  WindowPtr w = FindOrFail(window);
  if (!w || !rect) return FALSE;
  auto lock = Lock();
  *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  WindowPtr w = FindOrFail(window);
  if (!w) return FALSE;
  const std::u16string value = Text(text);
  {
    auto lock = Lock();
    w->text = value;
  }
  if (auto backend = BackendOf(w)) backend->OnText(window, value);
  return TRUE;
}

int GetWindowTextW(HWND window, LPWSTR text, int maxCount) {
  WindowPtr w = FindOrFail(window);
  if (!w || !text || maxCount <= 0) return 0;
  auto lock = Lock();
  // maxCount includes the terminating zero: "Pump" with maxCount 3 copies "Pu" and returns 2.
  // Counts are UTF-16 units.
  const int n = std::min<int>(static_cast<int>(w->text.size()), maxCount - 1);
  std::copy(w->text.begin(), w->text.begin() + n, text);
  text[n] = 0;
  return n;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  WindowPtr w = FindOrFail(window);
  if (!w) return 0;
  auto lock = Lock();
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    case GWL_ID: return w->id;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  WindowPtr w = FindOrFail(window);
  if (!w) return 0;
  // Must come before the lock below, as the getter locks the same mutex itself.
  LONG_PTR previous = GetWindowLongPtrW(window, index);
  auto lock = Lock();
  switch (index) {
    case GWL_WNDPROC: w->procedure = reinterpret_cast<WNDPROC>(value); break;
    case GWL_STYLE: w->style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWL_USERDATA: w->userData = value; break;
    case GWL_ID: w->id = value; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
  return previous;
}

LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrW(window, index)); }

LONG SetWindowLongW(HWND window, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

HWND GetParent(HWND window) {
  WindowPtr w = Find(window);
  return w ? w->parent : nullptr;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  // The map is ordered by handle, so the oldest matching window wins. A null argument matches any
  // window; otherwise the comparison is exact, including case.
  for (auto& entry : s.windows) {
    const WindowObject& w = *entry.second;
    if (className && w.className != className) continue;
    if (windowName && w.text != windowName) continue;
    return w.handle;
  }
  return nullptr;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  WindowPtr w = Find(window);
  if (!w) return 0;
  // The table holds only windows of this process, so its own id is the answer; for an unknown
  // window the output is left untouched.
  if (processId) *processId = static_cast<DWORD>(getpid());
  return w->owner;
}

BOOL SetForegroundWindow(HWND window) {
  // Checked before the guard, since IsWindow locks the state too.
  if (!IsWindow(window)) return FALSE;
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.foreground = window;
  return TRUE;
}

HWND GetForegroundWindow() {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.foreground;
}

BOOL UpdateWindow(HWND window) { return IsWindow(window); }

// The rectangle and the erase flag are ignored: the backend learns only that the window needs
// drawing.
BOOL InvalidateRect(HWND window, LPCRECT, BOOL) {
  WindowPtr w = FindOrFail(window);
  if (!w) return FALSE;
  if (auto backend = BackendOf(w)) backend->OnInvalidate(window);
  return TRUE;
}

namespace wince {

WindowBackend::~WindowBackend() = default;
// Empty defaults let a backend override only the events it follows.
void WindowBackend::OnShow(HWND, bool) {}
void WindowBackend::OnMove(HWND, const RECT&) {}
void WindowBackend::OnText(HWND, const std::u16string&) {}
void WindowBackend::OnInvalidate(HWND) {}
void WindowBackend::OnDestroy(HWND) {}

bool AttachWindowBackend(HWND window, std::shared_ptr<WindowBackend> backend) {
  WindowPtr w = FindOrFail(window);
  if (!w) return false;
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  w->backend = std::move(backend);
  return true;
}

std::shared_ptr<WindowBackend> GetWindowBackend(HWND window) {
  WindowPtr w = Find(window);
  return w ? BackendOf(w) : nullptr;
}

WNDPROC WindowProcedureOf(HWND window) {
  WindowPtr w = Find(window);
  if (!w) return nullptr;
  auto lock = Lock();
  return w->procedure;
}

DWORD WindowThreadOf(HWND window) {
  WindowPtr w = Find(window);
  return w ? w->owner : 0;
}

void DestroyWindowsOfThread(DWORD threadId) {
  std::vector<WindowPtr> owned;
  {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto& entry : s.windows) {
      // Windows with a parent are skipped, because Destroy reaches them through that parent.
      if (entry.second->owner == threadId && !entry.second->parent) owned.push_back(entry.second);
    }
  }
  for (const WindowPtr& w : owned) {
    // A procedure or backend called for an earlier window may have destroyed this one already; the
    // look-up avoids a second WM_DESTROY.
    if (Find(w->handle)) Destroy(w);
  }
}

}  // namespace wince
