#include "render/GLLineWidth.h"

#include "render/GLFunctions.h"

namespace Rnd {

namespace {

// OpenGL's initial width; drawing happens on the GUI thread.
Fixed wanted = Fx::One;

}  // namespace

void GLLineWidth::Set(Fixed width) { wanted = width; }

Fixed GLLineWidth::Get() { return wanted; }

void GLLineWidth::Apply(Fixed width) { gl().glLineWidthx(width); }

}  // namespace Rnd
