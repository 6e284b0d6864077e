// Keeps the GUI thread's EGL context current across work of a library that
// makes contexts of its own current on that thread (the HTML viewer's
// toolkit): the context current when the guard was made is current again
// when it goes.
#pragma once

#include <EGL/egl.h>

namespace Rnd {

class CurrentContextGuard {
 public:
  CurrentContextGuard();
  ~CurrentContextGuard();
  CurrentContextGuard(const CurrentContextGuard&) = delete;
  CurrentContextGuard& operator=(const CurrentContextGuard&) = delete;

 private:
  EGLDisplay m_display;
  EGLContext m_context;
  EGLSurface m_draw;
  EGLSurface m_read;
};

}  // namespace Rnd
