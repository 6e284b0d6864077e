#include "render/ContextManager.h"

#include "render/GLFunctions.h"
#include "render/RenderLog.h"

#include "platform/wince/DisplayLoss.h"

#include <sstream>

namespace Rnd {

ContextManager& ContextManager::Instance() {
  static ContextManager manager;
  return manager;
}

ContextManager::~ContextManager() {
  // The contexts of a lost display stay: freeing them talks to the dead
  // server.
  if (wince::IsDisplayLost()) m_contexts.clear();
  for (ThreadContext& c : m_contexts) {
    const GLFunctions& g = gl();
    g.eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    g.eglDestroyContext(m_display, c.context);
    g.eglDestroySurface(m_display, c.surface);
  }
  m_contexts.clear();
}

bool ContextManager::Init(std::thread::id mainThread) {
  std::lock_guard<std::mutex> guard(m_lock);
  GLContextState& state = GLContextState::Instance();
  const GLFunctions& g = gl();
  m_mainThread = mainThread;
  state.contextManagerReady = true;
  m_display = g.eglGetCurrentDisplay();
  state.mainContext = g.eglGetCurrentContext();
  state.ClearTables();

  // The surface type is left open: on a display without window surfaces
  // (an off-screen or surfaceless platform) the default window-only
  // match would find nothing although the context draws fine.
  const EGLint attributes[] = {EGL_BUFFER_SIZE, 24,      EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_SURFACE_TYPE,
                               EGL_DONT_CARE,   EGL_NONE};
  EGLint count = 0;
  if (!g.eglChooseConfig(m_display, attributes, &m_config, 1, &count)) {
    if (RenderLog::Enabled(LogDebug, "ContextManager")) {
      std::ostringstream s;
      s << "Failed to choose config (eglError: " << g.eglGetError() << ")";
      RenderLog::Write(LogDebug, "ContextManager", s.str());
    }
    return false;
  }
  if (count != 1) {
    if (RenderLog::Enabled(LogDebug, "ContextManager"))
      RenderLog::Write(LogDebug, "ContextManager",
                       "Didn't get exactly one config, but " + std::to_string(count) + "\n");
    return false;
  }
  state.buffers.Fill();
  state.framebuffers.Fill();
  return true;
}

GLContextState* ContextManager::GetFunctions(std::thread::id thread) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (thread == m_mainThread) return &GLContextState::Instance();
  for (ThreadContext& c : m_contexts)
    if (c.owner == thread) return &c.tables;
  return nullptr;
}

void ContextManager::ForgetMainThread() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mainThread = std::thread::id();
}

}  // namespace Rnd
