// The kit's helper over the Windows CE windows: windows with a procedure
// given as a function, the enabled state that gates input, and the SDL
// window of a window shown on a display (attached as the window's backend).
#pragma once

#include "platform/guikit/GUIMessages.h"

#include <map>
#include <mutex>
#include <string>

struct SDL_Window;

namespace guikit {

struct WindowInfo {
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
  bool visible = false;
};

class GUIWindowTable {
 public:
  static GUIWindowTable& Instance();

  // Creates a window of the class (registered on first use) on the
  // calling thread; a visible one gets an SDL window for drawing. Null on
  // failure (the last error tells why).
  HWND CreateWindow(const std::string& className, const std::string& title, bool visible, int x, int y, int width,
                    int height, WindowProc proc);
  bool DestroyWindow(HWND hwnd);
  bool IsWindow(HWND hwnd) const;

  LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // A disabled window takes no mouse or key input.
  bool EnableWindow(HWND hwnd, bool enable);
  bool IsWindowEnabled(HWND hwnd) const;
  bool ShowWindow(HWND hwnd, bool show);
  bool MoveWindow(HWND hwnd, int x, int y);
  std::string GetWindowText(HWND hwnd) const;
  bool GetInfo(HWND hwnd, WindowInfo& info) const;
  SDL_Window* GetSDLWindow(HWND hwnd) const;
  HWND FindBySDLWindowId(uint32_t id) const;
  bool SetFocus(HWND hwnd);
  // The window's frame (caption and border) on or off; an SDL window
  // shows it as its decoration. False for an unknown window.
  bool SetFrame(HWND hwnd, bool on);
  // Whether the window has its frame.
  bool HasFrame(HWND hwnd) const;

  // The procedure of every window made here.
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  mutable std::mutex m_lock;
  std::map<HWND, WindowProc> m_procs;
  std::map<HWND, bool> m_disabled;
  std::map<std::string, bool> m_classes;
};

}  // namespace guikit
