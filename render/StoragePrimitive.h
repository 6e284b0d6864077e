// Vertex storage of an OpenGL render primitive: source points, the buffer
// object they are uploaded to (stroked when thick) and a model-view matrix.
#pragma once

#include "render/Fixed.h"

#include <GLES/gl.h>
#include <cstdint>
#include <vector>

namespace Rnd {

class StoragePrimitive {
 public:
  StoragePrimitive();
  ~StoragePrimitive();
  StoragePrimitive(const StoragePrimitive&) = delete;
  StoragePrimitive& operator=(const StoragePrimitive&) = delete;

  // Builds the vertex list for drawing and loads it into the buffer object,
  // or, with clientArray, keeps it in vertices for a draw from client memory.
  void Upload(bool thinLines, bool radialStroke, FxPoint centre, bool clientArray = false);

  std::vector<FxPoint> points;
  uint32_t vertexCount = 0;           // 0: an upload is needed
  std::vector<FxPoint> vertices;      // the vertex list of a client-array draw
  std::vector<GLfloat> vertexFloats;  // the same as the driver takes them
  // A filled arc's fan (centre first, then the rim in order) whose rim
  // may be cut into runs of this many segments (0 or 1: drawn as a fan).
  uint32_t fanRun = 0;
  // Triangles over vertices, for a client-array draw of a filled arc.
  std::vector<uint16_t> indices;
  // Those of them that can colour a pixel when one unit is one pixel and
  // pixel centres lie at half units (made on first use after an upload).
  const std::vector<uint16_t>& CoveringIndices();
  std::vector<uint16_t> coveringIndices;
  bool coveringReady = false;
  bool inClientArray = false;  // the last upload went to vertices
  int kind = 0;
  int mode = 0;
  GLuint buffer = 0;
  Fixed lineWidth = 0;
  bool smooth = false;
  bool hasMatrix = false;
  GLfixed matrix[16];

  void SetIdentity();
};

}  // namespace Rnd
