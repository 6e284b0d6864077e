// Device contexts of windows. Each GetDC hands out a new context tied to its
// window (a null window stands for the whole screen); ReleaseDC gives it
// back to that window and ends it. Drawing goes through the GUI kit, so a
// context here carries nothing but its window.
#pragma once

#include "platform/wince/WinTypes.h"

// Null, with ERROR_INVALID_WINDOW_HANDLE, for a window that does not exist.
HDC GetDC(HWND window);
// 1 when the context was the window's and is now released; 0 (nothing
// changes) for a context that is unknown, already released or another
// window's.
int ReleaseDC(HWND window, HDC dc);

namespace wince {
// The window of a live device context; false when dc is none.
bool GetDCWindow(HDC dc, HWND& window);
}  // namespace wince
