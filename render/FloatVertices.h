// Vertex positions go to the driver as two floats each, whatever the
// renderer computed them in. Every draw from client memory then has the same
// vertex layout (two floats, and a colour array of bytes), and the software
// rasterizer keeps its vertex fetch set up from one draw to the next instead
// of setting it up anew at each change of layout (and of converting 16.16
// fixed point at each fetch). A 16.16 value becomes exactly the float that
// the driver makes of a fixed-point vertex itself, so the pixels stay the
// same: Mesa's vertex fetch scales 16.16 by 1/65535, not 1/65536 (a
// 1/65536 scale moves about one edge pixel in 200 on llvmpipe).
#pragma once

#include "render/Fixed.h"

#include <GLES/gl.h>

#include <cstddef>
#include <vector>

namespace Rnd {

inline GLfloat VertexFloat(Fixed v) { return static_cast<GLfloat>(v) * static_cast<GLfloat>(1.0 / 65535.0); }

// Converts count points into out, two floats a point.
void ToVertexFloats(const FxPoint* points, std::size_t count, std::vector<GLfloat>& out);

// Sets the points as the vertex array, converted into an array that stays
// until the next call (the driver reads client arrays at the draw).
void FixedPointsVertexPointer(const FxPoint* points, std::size_t count);

}  // namespace Rnd
