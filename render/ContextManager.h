// Checks the EGL display configuration of the GUI thread's context and
// hands out the OpenGL ES entry-point tables per thread.
#pragma once

#include "render/GLContextState.h"

#include <EGL/egl.h>
#include <list>
#include <mutex>
#include <thread>

namespace Rnd {

class ContextManager {
 public:
  struct ThreadContext {
    std::thread::id owner;
    GLContextState tables;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
  };

  static ContextManager& Instance();
  ~ContextManager();

  // Takes the current EGL display and context, checks the configuration
  // and fills the GUI thread's tables. False (tables left empty) when no
  // single configuration matches.
  bool Init(std::thread::id mainThread);
  // The tables of that thread, or nullptr when it has none.
  GLContextState* GetFunctions(std::thread::id thread);
  GLContextState* GetFunctions() { return GetFunctions(std::this_thread::get_id()); }
  void ForgetMainThread();

  EGLDisplay Display() const { return m_display; }

 private:
  ContextManager() = default;

  std::mutex m_lock;
  std::thread::id m_mainThread;
  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLConfig m_config = nullptr;
  std::list<ThreadContext> m_contexts;
};

}  // namespace Rnd
