// A function table that records every EGL and OpenGL ES call as a line
// "name(arg, arg, ...)" instead of calling Mesa.
#pragma once

#include "render/GLFunctions.h"

#include <string>
#include <vector>

namespace RndTest {

class RecordingGL {
 public:
  RecordingGL();   // installs the recording table
  ~RecordingGL();  // restores the previous table

  static std::vector<std::string>& Calls();
  // Coordinates of the last client-side vertex array drawn with
  // glDrawArrays (x, y[, z] per vertex).
  static std::vector<double>& LastVertices();
  // Every glDrawArrays call with its client-side vertices and the byte
  // colours of its colour array (r, g, b, a per vertex; empty for none).
  struct Draw {
    GLenum mode;
    GLsizei count;
    std::vector<double> vertices;
    std::vector<uint8_t> colours;
  };
  static std::vector<Draw>& Draws();
  static void Clear() {
    Calls().clear();
    Draws().clear();
  }
  // What the fake glCheckFramebufferStatusOES answers.
  static GLenum& FramebufferStatus();
  // Calls whose line starts with the prefix.
  static std::vector<std::string> Matching(const std::string& prefix);
  static size_t CountOf(const std::string& prefix) { return Matching(prefix).size(); }
  // The index of the first call starting with prefix at or after from; -1 if none.
  static int Find(const std::string& prefix, size_t from = 0);
  Rnd::GLFunctions& Table() { return m_table; }

 private:
  Rnd::GLFunctions m_table;
  const Rnd::GLFunctions* m_previous;
};

}  // namespace RndTest
