#include "platform/guikit/CGfxEnvWin.h"

#include "platform/guikit/DisplayWatch.h"
#include "platform/guikit/GUIWindowTable.h"
#include "platform/wince/DisplayLoss.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <SDL2/SDL.h>

CGfxEnvWin::CGfxEnvWin(HWND window) : m_window(window) {
  m_sdlWindow = guikit::GUIWindowTable::Instance().GetSDLWindow(window);
  if (!m_sdlWindow) return;
  m_context = SDL_GL_CreateContext(m_sdlWindow);
  if (!m_context) return;
  SDL_GL_SetSwapInterval(0);
  // A buffer kept over the swap lets a frame redraw only what changed (a
  // clock's seconds, not the whole screen); where the surface cannot keep
  // it, every frame draws everything.
  if (SDL_GL_MakeCurrent(m_sdlWindow, static_cast<SDL_GLContext>(m_context)) == 0) {
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint behaviour = EGL_BUFFER_DESTROYED;
    m_keepsContent = display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE &&
                     eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
                     eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
                     behaviour == EGL_BUFFER_PRESERVED;
  }
}

// Nothing of a lost display is touched again: its surfaces live in the dead
// server, and the graphics library would retry for ever.
CGfxEnvWin::~CGfxEnvWin() {
  if (m_context && !wince::IsDisplayLost()) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

bool CGfxEnvWin::MakeCurrent() {
  bool current = false;
  if (m_context)
    guikit::DisplayWatch::Guarded(
        [&] { current = SDL_GL_MakeCurrent(m_sdlWindow, static_cast<SDL_GLContext>(m_context)) == 0; });
  return current && !wince::IsDisplayLost();
}

void CGfxEnvWin::SwapBuffers() {
  // The frame's commands go to the driver now. A window's swap does that
  // anyway; the swap of a surface that is never shown (the off-screen
  // video driver's) does not, and the software rasterizer then gathers
  // the commands of frame after frame and draws them late, all at once.
  if (m_context)
    guikit::DisplayWatch::Guarded([this] {
      glFlush();
      SDL_GL_SwapWindow(m_sdlWindow);
    });
}

int CGfxEnvWin::GetWidth() const {
  int w = 0, h = 0;
  if (m_sdlWindow) SDL_GL_GetDrawableSize(m_sdlWindow, &w, &h);
  return w;
}

int CGfxEnvWin::GetHeight() const {
  int w = 0, h = 0;
  if (m_sdlWindow) SDL_GL_GetDrawableSize(m_sdlWindow, &w, &h);
  return h;
}
