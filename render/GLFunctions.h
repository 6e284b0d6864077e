// The one function table through which the renderer reaches EGL and
// OpenGL ES. The real table calls Mesa; tests install a recording table to
// check call sequences without a context.
#pragma once

#include "render/GLFunctionList.h"

namespace Rnd {

struct GLFunctions {
#define RND_GL_MEMBER(ret, name, params, args) ret(*name) params = nullptr;
  RND_GL_FUNCTIONS(RND_GL_MEMBER)
#undef RND_GL_MEMBER

  // The table bound to the EGL and OpenGL ES libraries.
  static const GLFunctions& Real();
  // The table in use; the real one unless a test installed another.
  static const GLFunctions& Current() { return *m_current; }
  // Installs a table (nullptr restores the real one); returns the previous.
  static const GLFunctions* Install(const GLFunctions* table);

  // The table the renderer calls: it forwards to the one in use, and
  // hands draws held by the draw batch over before any call that could
  // change what they draw (see DrawBatch).
  static const GLFunctions& Front();

 private:
  static const GLFunctions* m_current;
};

// Short form used throughout the back-end.
inline const GLFunctions& gl() { return GLFunctions::Front(); }

}  // namespace Rnd
