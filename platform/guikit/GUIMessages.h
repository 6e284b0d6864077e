// Window messages as the GUI kit uses them: the ids (also those that the
// Windows CE layer does not name), the message record of that layer, the
// point packing of mouse messages and the registered window messages.
#pragma once

#include "platform/wince/Message.h"
#include "platform/wince/WinTypes.h"

#include <functional>
#include <string>

namespace guikit {

constexpr UINT MSG_NULL = 0x0000;
constexpr UINT MSG_DESTROY = 0x0002;
constexpr UINT MSG_MOVE = 0x0003;
constexpr UINT MSG_PAINT = 0x000F;
constexpr UINT MSG_CLOSE = 0x0010;
constexpr UINT MSG_QUIT = 0x0012;
constexpr UINT MSG_KEYDOWN = 0x0100;
constexpr UINT MSG_KEYUP = 0x0101;
constexpr UINT MSG_CHAR = 0x0102;
constexpr UINT MSG_COMMAND = 0x0111;
constexpr UINT MSG_TIMER = 0x0113;
constexpr UINT MSG_GESTURE = 0x0119;
constexpr UINT MSG_MOUSEFIRST = 0x0200;
constexpr UINT MSG_MOUSEMOVE = 0x0200;
constexpr UINT MSG_LBUTTONDOWN = 0x0201;
constexpr UINT MSG_LBUTTONUP = 0x0202;
constexpr UINT MSG_LBUTTONDBLCLK = 0x0203;
constexpr UINT MSG_RBUTTONDOWN = 0x0204;
constexpr UINT MSG_RBUTTONUP = 0x0205;
constexpr UINT MSG_MOUSELAST = 0x020D;
constexpr UINT MSG_USER = 0x0400;
constexpr UINT MSG_APP = 0x8000;

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;

inline LPARAM MakePointParam(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}
inline int PointX(LPARAM l) { return static_cast<int16_t>(l & 0xFFFF); }
inline int PointY(LPARAM l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }

typedef ::MSG Msg;
inline Msg MakeMsg(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  Msg m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  return m;
}

typedef std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> WindowProc;
typedef TIMERPROC TimerProc;

bool IsMouseMessage(UINT message);
// The id of a registered window message (from 0xC000 up), the same for
// every caller that names it alike.
UINT RegisterWindowMessage(const std::string& name);

}  // namespace guikit
