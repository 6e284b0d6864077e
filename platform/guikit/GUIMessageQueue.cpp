/*
 * Forwards to the message functions of the Windows CE layer, turning their BOOL results into bool.
 * It adds a wait with a time-out, built from peeking and blocking in turn, and a process-wide
 * table of registered message names.
 */
#include "platform/guikit/GUIMessageQueue.h"

#include "platform/wince/Time.h"

#include <map>
#include <mutex>

namespace guikit {

bool IsMouseMessage(UINT message) { return message >= MSG_MOUSEFIRST && message <= MSG_MOUSELAST; }

UINT RegisterWindowMessage(const std::string& name) {
  static std::mutex lock;
  static std::map<std::string, UINT> ids;
  std::lock_guard<std::mutex> guard(lock);
  auto it = ids.find(name);
  if (it != ids.end()) return it->second;
  // Entries are never removed, so the table's size gives the next free id: the first name gets
  // 0xC000, the third 0xC002.
  UINT id = 0xC000 + static_cast<UINT>(ids.size());
  ids[name] = id;
  return id;
}

GUIMessageQueue& GUIMessageQueue::Instance() {
  static GUIMessageQueue queue;
  return queue;
}

DWORD GUIMessageQueue::GetTickCount() { return ::GetTickCount(); }

bool GUIMessageQueue::PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(hwnd, message, wParam, lParam) != FALSE;
}

bool GUIMessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TimerProc proc) {
  return ::SetTimer(hwnd, id, elapseMs, proc) != 0;
}

bool GUIMessageQueue::KillTimer(HWND hwnd, UINT_PTR id) { return ::KillTimer(hwnd, id) != FALSE; }

bool GUIMessageQueue::PeekMessage(Msg& msg, HWND hwnd, UINT min, UINT max, bool remove) {
  return PeekMessageW(&msg, hwnd, min, max, remove ? PM_REMOVE : PM_NOREMOVE) != FALSE;
}

bool GUIMessageQueue::WaitMessage(Msg& msg, DWORD timeoutMs) {
  if (timeoutMs == INFINITE) return GetMessageW(&msg, nullptr, 0, 0) != -1;
  const DWORD start = GetTickCount();
  for (;;) {
    if (PeekMessage(msg, nullptr, 0, 0, true)) return true;
    // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. The
    // wait can end without a message to take, so each round waits only for the remainder; a
    // time-out of 0 peeks once.
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
  }
}

LRESULT GUIMessageQueue::DispatchMessage(const Msg& msg) { return DispatchMessageW(&msg); }

void GUIMessageQueue::Reset() {
  Msg msg;
  while (PeekMessage(msg, nullptr, 0, 0, true)) {
  }
}

}  // namespace guikit
