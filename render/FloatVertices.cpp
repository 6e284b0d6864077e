#include "render/FloatVertices.h"

#include "render/GLFunctions.h"

namespace Rnd {

void ToVertexFloats(const FxPoint* points, std::size_t count, std::vector<GLfloat>& out) {
  out.resize(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    out[2 * i] = VertexFloat(points[i].x);
    out[2 * i + 1] = VertexFloat(points[i].y);
  }
}

void FixedPointsVertexPointer(const FxPoint* points, std::size_t count) {
  // Grows to the largest draw and stays; drawing happens on the GUI thread.
  thread_local std::vector<GLfloat> floats;
  ToVertexFloats(points, count, floats);
  gl().glVertexPointer(2, GL_FLOAT, 0, floats.data());
}

}  // namespace Rnd
