// Process-wide OpenGL ES state of the GUI thread: the buffer-object and
// framebuffer-object entry points, the y-flip matrix and the screen size.
#pragma once

#include "render/Fixed.h"
#include "render/GLFunctions.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <cstdint>

namespace Rnd {

struct GLBufferTable {
  decltype(GLFunctions::glActiveTexture) glActiveTexture = nullptr;
  decltype(GLFunctions::glClientActiveTexture) glClientActiveTexture = nullptr;
  decltype(GLFunctions::glBindBuffer) glBindBuffer = nullptr;
  decltype(GLFunctions::glDeleteBuffers) glDeleteBuffers = nullptr;
  decltype(GLFunctions::glGenBuffers) glGenBuffers = nullptr;
  decltype(GLFunctions::glBufferData) glBufferData = nullptr;
  decltype(GLFunctions::glBufferSubData) glBufferSubData = nullptr;
  bool available = false;

  void Fill();
};

struct GLFramebufferTable {
  PFNGLGENFRAMEBUFFERSOESPROC glGenFramebuffersOES = nullptr;
  PFNGLBINDFRAMEBUFFEROESPROC glBindFramebufferOES = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DOESPROC glFramebufferTexture2DOES = nullptr;
  PFNGLDELETEFRAMEBUFFERSOESPROC glDeleteFramebuffersOES = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSOESPROC glCheckFramebufferStatusOES = nullptr;
  PFNGLGENRENDERBUFFERSOESPROC glGenRenderbuffersOES = nullptr;
  PFNGLBINDRENDERBUFFEROESPROC glBindRenderbufferOES = nullptr;
  PFNGLRENDERBUFFERSTORAGEOESPROC glRenderbufferStorageOES = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFEROESPROC glFramebufferRenderbufferOES = nullptr;
  PFNGLDELETERENDERBUFFERSOESPROC glDeleteRenderbuffersOES = nullptr;
  bool available = false;

  // Resolves the entry points by name through eglGetProcAddress.
  void Fill();
};

struct GLContextState {
  GLBufferTable buffers;
  GLFramebufferTable framebuffers;
  bool contextManagerReady = false;
  EGLContext mainContext = EGL_NO_CONTEXT;
  // Column-major y-flip: diagonal (1, -1, 1, 1), y translation = height of
  // the current render target.
  GLfixed yFlip[16] = {Fx::One, 0, 0, 0, 0, -Fx::One, 0, 0, 0, 0, Fx::One, 0, 0, 0, 0, Fx::One};
  uint32_t screenWidth = 0;
  uint32_t screenHeight = 0;

  void SetFlipHeight(uint32_t pixels) { yFlip[13] = Fx::FromInt(static_cast<int32_t>(pixels)); }
  // Empties both tables (they then report unavailable).
  void ClearTables();

  static GLContextState& Instance();
};

}  // namespace Rnd
