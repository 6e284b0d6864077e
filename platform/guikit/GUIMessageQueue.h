// The GUI thread's view of the Windows CE message layer: posting, window
// timers, peeking, the blocking message wait with a time-out and dispatch,
// on the calling thread's message queue.
#pragma once

#include "platform/guikit/GUIMessages.h"

#include <cstdint>

namespace guikit {

class GUIMessageQueue {
 public:
  static GUIMessageQueue& Instance();

  // Milliseconds of the system tick count, wrapping at 32 bits.
  static DWORD GetTickCount();

  bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Sets or replaces the timer (hwnd, id). A period of 0 fires at once.
  bool SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TimerProc proc);
  bool KillTimer(HWND hwnd, UINT_PTR id);

  // Takes the first message of hwnd (any window when null) whose id lies
  // in [min, max] (any when both are 0).
  bool PeekMessage(Msg& msg, HWND hwnd, UINT min, UINT max, bool remove);
  // Waits up to timeoutMs (INFINITE for no limit) for the next message of
  // the thread; false when none came. The quit message is returned too.
  bool WaitMessage(Msg& msg, DWORD timeoutMs);
  // Calls the timer procedure of a timer message, or the window procedure.
  LRESULT DispatchMessage(const Msg& msg);

  UINT RegisterWindowMessage(const std::string& name) { return guikit::RegisterWindowMessage(name); }

  // Drops the messages waiting in the calling thread's queue (tests).
  void Reset();
};

}  // namespace guikit
