// Window messages: per-thread message queues, posting and sending, the
// message loop calls, window and thread timers (WM_TIMER) and the blocking
// wait for messages or kernel objects with a time-out.
#pragma once

#include "platform/wince/WinTypes.h"

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

typedef void (*TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD time);

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr DWORD QS_KEY = 0x0001;
constexpr DWORD QS_MOUSEMOVE = 0x0002;
constexpr DWORD QS_MOUSEBUTTON = 0x0004;
constexpr DWORD QS_POSTMESSAGE = 0x0008;
constexpr DWORD QS_TIMER = 0x0010;
constexpr DWORD QS_PAINT = 0x0020;
constexpr DWORD QS_SENDMESSAGE = 0x0040;
constexpr DWORD QS_INPUT = QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr DWORD QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT;
constexpr DWORD QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;
constexpr DWORD MWMO_INPUTAVAILABLE = 0x0004;

// Posts to the window's thread; a null window posts a thread message to the
// calling thread.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Fails with ERROR_INVALID_THREAD_ID when the thread has no message queue.
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure on the window's thread and returns its result;
// from another thread it waits until that thread takes the message (while
// answering messages sent to the caller meanwhile).
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Both deliver sent messages first, then posted messages, then WM_QUIT,
// then due timers. A window filter of null takes every message of the
// thread; minimum and maximum 0 take every message number.
BOOL PeekMessageW(LPMSG message, HWND window, UINT minimum, UINT maximum, UINT remove);
// FALSE for WM_QUIT, -1 for an invalid window filter.
BOOL GetMessageW(LPMSG message, HWND window, UINT minimum, UINT maximum);
BOOL TranslateMessage(const MSG* message);
// Runs the window procedure, or the timer procedure of a WM_TIMER message
// that carries one.
LRESULT DispatchMessageW(const MSG* message);

// A window timer (window not null) is replaced when set again with the same
// identifier; a thread timer (null window) gets an identifier of its own
// (the lowest free one) unless an existing thread timer of the caller is
// named. The first WM_TIMER
// comes after elapse ms, then every max(elapse, 10) ms until KillTimer.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);

// Waits until an object is signaled (WAIT_OBJECT_0 + index) or the calling
// thread's queue has something to deliver (WAIT_OBJECT_0 + count), or the
// time-out passes (WAIT_TIMEOUT).
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask);
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask, DWORD flags);
// The QS_ kinds of message that wait in the calling thread's queue (high
// word: the same, as no arrival is tracked separately).
DWORD GetQueueStatus(UINT flags);
