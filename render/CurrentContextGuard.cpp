#include "render/CurrentContextGuard.h"

namespace Rnd {

CurrentContextGuard::CurrentContextGuard()
    : display_(eglGetCurrentDisplay()),
      context_(eglGetCurrentContext()),
      draw_(eglGetCurrentSurface(EGL_DRAW)),
      read_(eglGetCurrentSurface(EGL_READ)) {}

CurrentContextGuard::~CurrentContextGuard() {
    if (display_ == EGL_NO_DISPLAY || context_ == EGL_NO_CONTEXT) return;
    if (eglGetCurrentContext() == context_ && eglGetCurrentSurface(EGL_DRAW) == draw_ &&
        eglGetCurrentSurface(EGL_READ) == read_)
        return;
    eglMakeCurrent(display_, draw_, read_, context_);
}

} // namespace Rnd
