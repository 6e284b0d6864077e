// The graphics environment of a window: the OpenGL ES 1.1 context (made
// through EGL, so eglGetCurrentDisplay and eglGetCurrentContext work) on the
// window's SDL window, and the buffer swap.
#pragma once

#include "platform/wince/WinTypes.h"

struct SDL_Window;

class CGfxEnvWin {
 public:
  explicit CGfxEnvWin(HWND window);
  ~CGfxEnvWin();
  CGfxEnvWin(const CGfxEnvWin&) = delete;
  CGfxEnvWin& operator=(const CGfxEnvWin&) = delete;

  bool IsValid() const { return m_context != nullptr; }
  bool MakeCurrent();
  void SwapBuffers();
  int GetWidth() const;
  int GetHeight() const;
  HWND GetWindow() const { return m_window; }
  // Whether the window's buffer keeps what was drawn into it over a swap,
  // so that a frame need draw only what changed.
  bool KeepsContent() const { return m_keepsContent; }

 private:
  HWND m_window;
  SDL_Window* m_sdlWindow = nullptr;
  void* m_context = nullptr;
  bool m_keepsContent = false;
};
