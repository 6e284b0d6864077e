/*
 * Notes the current EGL display, context and surfaces when made and binds the same ones again when
 * destroyed, unless nothing was current or nothing has changed.
 */
#include "render/CurrentContextGuard.h"

namespace Rnd {

CurrentContextGuard::CurrentContextGuard()
    : m_display(eglGetCurrentDisplay()),
      m_context(eglGetCurrentContext()),
      m_draw(eglGetCurrentSurface(EGL_DRAW)),
      m_read(eglGetCurrentSurface(EGL_READ)) {}

CurrentContextGuard::~CurrentContextGuard() {
  if (m_display == EGL_NO_DISPLAY || m_context == EGL_NO_CONTEXT) return;
  if (eglGetCurrentContext() == m_context && eglGetCurrentSurface(EGL_DRAW) == m_draw &&
      eglGetCurrentSurface(EGL_READ) == m_read)
    return;
  // The draw and read surfaces are passed separately because they may differ.
  eglMakeCurrent(m_display, m_draw, m_read, m_context);
}

}  // namespace Rnd
