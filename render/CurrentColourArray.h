// Hands the current colour to one draw as a per-vertex colour array.
// Drawing with a colour array instead of a changed current colour spares
// the driver the revalidation that every change of the current colour
// costs on the next draw (a large part of a primitive on llvmpipe); the
// array holds the current colour's exact values, so the pixels stay the same.
#pragma once

#include "render/GLFunctions.h"

namespace Rnd {

class CurrentColourArray {
 public:
  // Reads the current colour and enables an array of count copies of it.
  explicit CurrentColourArray(GLsizei count);
  // Disables the colour array again.
  ~CurrentColourArray();
  CurrentColourArray(const CurrentColourArray&) = delete;
  CurrentColourArray& operator=(const CurrentColourArray&) = delete;
};

}  // namespace Rnd
