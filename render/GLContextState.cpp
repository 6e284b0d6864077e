/*
 * Gathers the GL entry points for buffer objects and framebuffer objects into two tables held by
 * one process-wide state. Each table is filled on its own and sums up in its available flag
 * whether the entry points it requires were found, so one group can be usable while the other is
 * not.
 */
#include "render/GLContextState.h"

#include "render/GLFunctions.h"

namespace Rnd {

void GLBufferTable::Fill() {
  const GLFunctions& g = gl();
  glActiveTexture = g.glActiveTexture;
  glClientActiveTexture = g.glClientActiveTexture;
  glBindBuffer = g.glBindBuffer;
  glDeleteBuffers = g.glDeleteBuffers;
  glGenBuffers = g.glGenBuffers;
  glBufferData = g.glBufferData;
  glBufferSubData = g.glBufferSubData;
  // One null pointer among the seven makes the whole group unavailable, though the pointers that
  // were found stay set.
  available = glActiveTexture && glClientActiveTexture && glBindBuffer && glDeleteBuffers && glGenBuffers &&
              glBufferData && glBufferSubData;
}

void GLFramebufferTable::Fill() {
  const GLFunctions& g = gl();
  // The lookup returns a generic function pointer, so each result is cast to the signature of its
  // entry point before it is stored.
  auto get = [&](const char* name) { return g.eglGetProcAddress(name); };
  glGenFramebuffersOES = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(get("glGenFramebuffersOES"));
  glBindFramebufferOES = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(get("glBindFramebufferOES"));
  glFramebufferTexture2DOES = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>(get("glFramebufferTexture2DOES"));
  glDeleteFramebuffersOES = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSOESPROC>(get("glDeleteFramebuffersOES"));
  glCheckFramebufferStatusOES =
      reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(get("glCheckFramebufferStatusOES"));
  glGenRenderbuffersOES = reinterpret_cast<PFNGLGENRENDERBUFFERSOESPROC>(get("glGenRenderbuffersOES"));
  glBindRenderbufferOES = reinterpret_cast<PFNGLBINDRENDERBUFFEROESPROC>(get("glBindRenderbufferOES"));
  glRenderbufferStorageOES = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEOESPROC>(get("glRenderbufferStorageOES"));
  glFramebufferRenderbufferOES =
      reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFEROESPROC>(get("glFramebufferRenderbufferOES"));
  // May be null even when available is true, so it needs its own test before a call.
  glDeleteRenderbuffersOES = reinterpret_cast<PFNGLDELETERENDERBUFFERSOESPROC>(get("glDeleteRenderbuffersOES"));
  // The renderbuffer deletion is looked up but not required.
  available = glGenFramebuffersOES && glBindFramebufferOES && glFramebufferTexture2DOES && glDeleteFramebuffersOES &&
              glCheckFramebufferStatusOES && glGenRenderbuffersOES && glBindRenderbufferOES &&
              glRenderbufferStorageOES && glFramebufferRenderbufferOES;
}

// Replaces both tables with default-constructed ones. No GL call is made, so existing buffers and
// framebuffers are not deleted here.
void GLContextState::ClearTables() {
  buffers = GLBufferTable();
  framebuffers = GLFramebufferTable();
}

// Built on the first call; callers share this one object through the reference.
GLContextState& GLContextState::Instance() {
  static GLContextState state;
  return state;
}

}  // namespace Rnd
