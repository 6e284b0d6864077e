#include "render/RectangleFill.h"

#include "render/DrawRenderer.h"

namespace KPN {
namespace Renderer {

// The facade is process-wide; the renderer argument names which one the
// caller means and is kept for that.
void FillRect(DrawRenderer*, const Rectangle& rect, uint32_t colour) {
  DrawRenderer::FillRect(rect.x1, rect.y1, rect.x2, rect.y2, colour);
}

}  // namespace Renderer
}  // namespace KPN
