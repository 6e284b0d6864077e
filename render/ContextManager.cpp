#include "render/ContextManager.h"

#include "render/GLFunctions.h"
#include "render/RenderLog.h"

#include "platform/wince/DisplayLoss.h"

#include <sstream>

namespace Rnd {

ContextManager& ContextManager::Instance()
{
    static ContextManager manager;
    return manager;
}

ContextManager::~ContextManager()
{
    // The contexts of a lost display stay: freeing them talks to the dead
    // server.
    if (wince::IsDisplayLost()) contexts_.clear();
    for (ThreadContext& c : contexts_) {
        const GLFunctions& g = gl();
        g.eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        g.eglDestroyContext(display_, c.context);
        g.eglDestroySurface(display_, c.surface);
    }
    contexts_.clear();
}

bool ContextManager::Init(std::thread::id mainThread)
{
    std::lock_guard<std::mutex> guard(lock_);
    GLContextState& state = GLContextState::Instance();
    const GLFunctions& g = gl();
    mainThread_ = mainThread;
    state.contextManagerReady = true;
    display_ = g.eglGetCurrentDisplay();
    state.mainContext = g.eglGetCurrentContext();
    state.ClearTables();

    // The surface type is left open: on a display without window surfaces
    // (an off-screen or surfaceless platform) the default window-only
    // match would find nothing although the context draws fine.
    const EGLint attributes[] = {EGL_BUFFER_SIZE, 24, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                 EGL_SURFACE_TYPE, EGL_DONT_CARE, EGL_NONE};
    EGLint count = 0;
    if (!g.eglChooseConfig(display_, attributes, &config_, 1, &count)) {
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

GLContextState* ContextManager::GetFunctions(std::thread::id thread)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (thread == mainThread_) return &GLContextState::Instance();
    for (ThreadContext& c : contexts_)
        if (c.owner == thread) return &c.tables;
    return nullptr;
}

void ContextManager::ForgetMainThread()
{
    std::lock_guard<std::mutex> guard(lock_);
    mainThread_ = std::thread::id();
}

} // namespace Rnd
