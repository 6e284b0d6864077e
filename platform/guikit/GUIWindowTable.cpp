/*
 * Ties window handles to procedures given as functions, to an enabled flag and, through
 * GUIDisplay, to SDL windows. CreateWindow registers one static procedure for its classes; that
 * procedure looks up the handle's function and calls it, or the default procedure when there is
 * none. One mutex guards the three maps and is released before window procedures run.
 */
#include "platform/guikit/GUIWindowTable.h"

#include "platform/guikit/GUIDisplay.h"
#include "platform/guikit/eC_String.h"
#include "platform/wince/Window.h"

#include <SDL2/SDL.h>

namespace guikit {

GUIWindowTable& GUIWindowTable::Instance() {
  static GUIWindowTable table;
  return table;
}

LRESULT GUIWindowTable::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  GUIWindowTable& table = Instance();
  WindowProc proc;
  {
    std::lock_guard<std::mutex> guard(table.m_lock);
    auto it = table.m_procs.find(hwnd);
    // The function is copied and called outside the lock, because it may call back into this
    // table, whose mutex is not recursive. The copy also lets it handle MSG_DESTROY after its
    // entry has been erased below.
    if (it != table.m_procs.end()) proc = it->second;
  }
  if (message == MSG_DESTROY) {
    std::lock_guard<std::mutex> guard(table.m_lock);
    table.m_procs.erase(hwnd);
    table.m_disabled.erase(hwnd);
  }
  return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND GUIWindowTable::CreateWindow(const std::string& className, const std::string& title, bool visible, int x, int y,
                                  int width, int height, WindowProc proc) {
  if (width <= 0 || height <= 0) return nullptr;
  const std::u16string wideClass = eC_String(className).ToUTF16();
  const std::u16string wideTitle = eC_String(title).ToUTF16();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_classes[className]) {
      WNDCLASSW windowClass{};
      windowClass.lpfnWndProc = &GUIWindowTable::Procedure;
      windowClass.lpszClassName = wideClass.c_str();
      RegisterClassW(&windowClass);
      m_classes[className] = true;
    }
  }
  // Called without the lock, since Procedure takes it for messages sent during creation. Those
  // find no entry yet and go to the default procedure; the given one serves only from the
  // assignment below.
  HWND hwnd = CreateWindowExW(0, wideClass.c_str(), wideTitle.c_str(), visible ? WS_VISIBLE : 0, x, y, width, height,
                              nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_procs[hwnd] = std::move(proc);
  }
  if (visible && !GUIDisplay::Instance().AttachSDLWindow(hwnd, title, x, y, width, height)) {
    ::DestroyWindow(hwnd);
    return nullptr;
  }
  return hwnd;
}

// The global scope is needed: unqualified, the name would find this method and recurse.
bool GUIWindowTable::DestroyWindow(HWND hwnd) { return ::DestroyWindow(hwnd) != FALSE; }

bool GUIWindowTable::IsWindow(HWND hwnd) const { return ::IsWindow(hwnd) != FALSE; }

LRESULT GUIWindowTable::DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool GUIWindowTable::EnableWindow(HWND hwnd, bool enable) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Returns the earlier disabled state, not success. A window without an entry gets one holding
  // false here, so it reports as having been enabled.
  bool wasDisabled = m_disabled[hwnd];
  m_disabled[hwnd] = !enable;
  return wasDisabled;
}

bool GUIWindowTable::IsWindowEnabled(HWND hwnd) const {
  if (!IsWindow(hwnd)) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_disabled.find(hwnd);
  // No entry means that EnableWindow was never called for the window, which counts as enabled.
  return it == m_disabled.end() || !it->second;
}

bool GUIWindowTable::ShowWindow(HWND hwnd, bool show) {
  if (!IsWindow(hwnd)) return false;
  ::ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
  return true;
}

bool GUIWindowTable::MoveWindow(HWND hwnd, int x, int y) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return false;
  // Passes the current size back, so only the position changes.
  return ::MoveWindow(hwnd, x, y, r.right - r.left, r.bottom - r.top, TRUE) != FALSE;
}

std::string GUIWindowTable::GetWindowText(HWND hwnd) const {
  // Room for 100 UTF-16 units and the terminator; a longer title comes back cut.
  char16_t buffer[101] = {};
  int n = GetWindowTextW(hwnd, buffer, 101);
  return eC_String(std::u16string(buffer, n > 0 ? static_cast<size_t>(n) : 0)).ToUTF8();
}

bool GUIWindowTable::GetInfo(HWND hwnd, WindowInfo& info) const {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return false;
  info.title = GetWindowText(hwnd);
  info.x = r.left;
  info.y = r.top;
  info.width = r.right - r.left;
  info.height = r.bottom - r.top;
  info.visible = IsWindowVisible(hwnd) != FALSE;
  return true;
}

bool GUIWindowTable::SetFrame(HWND hwnd, bool on) {
  if (!IsWindow(hwnd)) return false;
  const DWORD frame = WS_CAPTION | WS_BORDER;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(on ? (style | frame) : (style & ~frame)));
  if (SDL_Window* window = GetSDLWindow(hwnd)) SDL_SetWindowBordered(window, on ? SDL_TRUE : SDL_FALSE);
  return true;
}

bool GUIWindowTable::HasFrame(HWND hwnd) const {
  // An SDL window's own border flag decides when there is one; the style bits answer only for
  // windows without it.
  if (SDL_Window* window = GetSDLWindow(hwnd)) return (SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) == 0;
  // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask is compared: a
  // window with just a border has no frame.
  return (static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & WS_CAPTION) == WS_CAPTION;
}

SDL_Window* GUIWindowTable::GetSDLWindow(HWND hwnd) const { return GUIDisplay::Instance().GetSDLWindow(hwnd); }

HWND GUIWindowTable::FindBySDLWindowId(uint32_t id) const { return GUIDisplay::Instance().FindWindow(id); }

bool GUIWindowTable::SetFocus(HWND hwnd) { return SetForegroundWindow(hwnd) != FALSE; }

}  // namespace guikit
