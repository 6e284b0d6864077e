// Joins triangle strips with a colour per vertex into one strip, so that
// pieces in different colours go to the driver as one draw.
#pragma once

#include <GLES/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace Rnd {

// Appends a strip of `count` vertices to `vertices` and `colours`. Each
// vertex is `size` values (at most 3) of `piece`; its colour is four bytes of
// `pieceColours`, `colourStride` bytes apart (0: one colour for all). The
// last vertex and the piece's first are repeated in between, so that the
// triangles joining them have no area, and each piece starts at an even
// position, so that its triangles keep the vertex order of a strip of its
// own.
template <class T>
void AppendStripPiece(std::vector<T>& vertices, std::vector<GLubyte>& colours, std::size_t size, const T* piece,
                      std::size_t count, const GLubyte* pieceColours, std::size_t colourStride) {
  if (count == 0 || size == 0 || size > 3) return;
  auto add = [&](const T* vertex, const GLubyte* colour) {
    vertices.insert(vertices.end(), vertex, vertex + size);
    colours.insert(colours.end(), colour, colour + 4);
  };
  if (!vertices.empty()) {
    // Copies: adding may move the arrays.
    std::array<T, 3> last{};
    std::array<GLubyte, 4> lastColour{};
    std::copy(vertices.end() - static_cast<std::ptrdiff_t>(size), vertices.end(), last.begin());
    std::copy(colours.end() - 4, colours.end(), lastColour.begin());
    add(last.data(), lastColour.data());
    if ((vertices.size() / size) % 2 == 0) add(last.data(), lastColour.data());
    add(piece, pieceColours);
  }
  for (std::size_t i = 0; i < count; ++i) add(piece + size * i, pieceColours + colourStride * i);
}

}  // namespace Rnd
