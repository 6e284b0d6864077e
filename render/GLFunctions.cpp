#include "render/GLFunctions.h"

#include "render/DrawBatch.h"

namespace Rnd {

const GLFunctions& GLFunctions::Real() {
  static const GLFunctions table = [] {
    GLFunctions t;
#define RND_GL_BIND(ret, name, params, args) t.name = &::name;
    RND_GL_FUNCTIONS(RND_GL_BIND)
#undef RND_GL_BIND
    return t;
  }();
  return table;
}

const GLFunctions* GLFunctions::m_current = &GLFunctions::Real();

const GLFunctions* GLFunctions::Install(const GLFunctions* table) {
  // Draws held for the table in use go to it before it is replaced.
  DrawBatch::Flush();
  const GLFunctions* previous = m_current;
  m_current = table ? table : &Real();
  return previous;
}

}  // namespace Rnd
