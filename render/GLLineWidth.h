// The line width of the drawing state and its one way into OpenGL ES: the
// drawing state only records it, and every draw of GL lines applies the
// width it needs right before it draws. The driver then sees the width
// change only between two line draws of different widths instead of with
// nearly every primitive (on llvmpipe a changed width costs the next draw a
// revalidation many times the draw itself).
#pragma once

#include "render/Fixed.h"

namespace Rnd {

class GLLineWidth {
 public:
  // The width of the drawing state, used by line draws that have none of
  // their own.
  static void Set(Fixed width);
  static Fixed Get();
  // Sets the OpenGL line width for the line draw that follows.
  static void Apply(Fixed width);
};

}  // namespace Rnd
