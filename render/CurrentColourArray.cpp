#include "render/CurrentColourArray.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Rnd {

namespace {

// Both grow to the largest draw and stay; drawing happens on the GUI thread.
std::vector<GLubyte>& Bytes() {
  thread_local std::vector<GLubyte> bytes;
  return bytes;
}

// The colour the byte array holds and for how many vertices: most draws
// repeat the colour of the one before, whose copies are still there.
struct Filled {
  GLubyte colour[4] = {0, 0, 0, 0};
  std::size_t count = 0;
};

Filled& BytesFilled() {
  thread_local Filled filled;
  return filled;
}

std::vector<GLfloat>& Floats() {
  thread_local std::vector<GLfloat> floats;
  return floats;
}

// The byte whose value OpenGL turns into exactly this colour component, if
// there is one (any colour set with glColor4ub has one).
bool AsByte(GLfloat c, GLubyte& byte) {
  if (!(c >= 0 && c <= 1)) return false;
  const long k = std::lround(c * 255.0f);
  byte = static_cast<GLubyte>(k);
  return static_cast<float>(k) / 255.0f == c;
}

}  // namespace

CurrentColourArray::CurrentColourArray(GLsizei count) {
  const GLFunctions& g = gl();
  GLfloat colour[4] = {0, 0, 0, 0};
  g.glGetFloatv(GL_CURRENT_COLOR, colour);
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  GLubyte bytes[4];
  g.glEnableClientState(GL_COLOR_ARRAY);
  if (AsByte(colour[0], bytes[0]) && AsByte(colour[1], bytes[1]) && AsByte(colour[2], bytes[2]) &&
      AsByte(colour[3], bytes[3])) {
    // Bytes are what the driver fetches fastest.
    std::vector<GLubyte>& array = Bytes();
    Filled& filled = BytesFilled();
    if (std::memcmp(filled.colour, bytes, 4) != 0) {
      std::memcpy(filled.colour, bytes, 4);
      filled.count = 0;
    }
    if (filled.count < n) {
      if (array.size() < 4 * n) array.resize(4 * n);
      for (std::size_t i = filled.count; i < n; ++i) std::memcpy(&array[4 * i], bytes, 4);
      filled.count = n;
    }
    g.glColorPointer(4, GL_UNSIGNED_BYTE, 0, array.data());
    return;
  }
  std::vector<GLfloat>& array = Floats();
  if (array.size() < 4 * n) array.resize(4 * n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t c = 0; c < 4; ++c) array[4 * i + c] = colour[c];
  g.glColorPointer(4, GL_FLOAT, 0, array.data());
}

CurrentColourArray::~CurrentColourArray() { gl().glDisableClientState(GL_COLOR_ARRAY); }

}  // namespace Rnd
