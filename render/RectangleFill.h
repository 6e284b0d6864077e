// The rectangle fill that controls draw through: a rectangle record handed
// on unchanged to the drawing facade.
#pragma once

#include <cstdint>

class DrawRenderer;

namespace KPN {
namespace Renderer {

struct Rectangle {
  int32_t x1, y1, x2, y2;
};

void FillRect(DrawRenderer* renderer, const Rectangle& rect, uint32_t colour);

}  // namespace Renderer
}  // namespace KPN
