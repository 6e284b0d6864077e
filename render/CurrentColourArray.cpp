#include "render/CurrentColourArray.h"

#include <cstddef>
#include <vector>

namespace Rnd {

namespace {

// Grows to the largest draw and stays; drawing happens on the GUI thread.
std::vector<GLfloat>& Colours()
{
    thread_local std::vector<GLfloat> colours;
    return colours;
}

} // namespace

CurrentColourArray::CurrentColourArray(GLsizei count)
{
    const GLFunctions& g = gl();
    GLfloat colour[4] = {0, 0, 0, 0};
    g.glGetFloatv(GL_CURRENT_COLOR, colour);
    std::vector<GLfloat>& colours = Colours();
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (colours.size() < 4 * n) colours.resize(4 * n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t c = 0; c < 4; ++c) colours[4 * i + c] = colour[c];
    g.glEnableClientState(GL_COLOR_ARRAY);
    g.glColorPointer(4, GL_FLOAT, 0, colours.data());
}

CurrentColourArray::~CurrentColourArray() { gl().glDisableClientState(GL_COLOR_ARRAY); }

} // namespace Rnd
