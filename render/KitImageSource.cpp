/*
 * Looks up the kit's graphics wrapper on each call and draws through it, adding what its plain
 * blit is not given here: rotation through the modelview matrix and source parts through the
 * scissor. Blit puts back the matrix, the scissor box and the scissor switch that it changed.
 */
#include "render/KitImageSource.h"

#include "platform/guikit/CGfxWrap.h"
#include "render/GLFunctions.h"

#include <algorithm>

namespace Rnd {

ImageSourceAbs* KitImageSource::Current() {
  static KitImageSource adapter;
  return CGfxWrap::Instance() ? &adapter : nullptr;
}

uint32_t KitImageSource::GetWidth(ImageId id) {
  CGfxWrap* kit = CGfxWrap::Instance();
  return kit ? kit->GetImgWidth(id) : 0;
}

uint32_t KitImageSource::GetHeight(ImageId id) {
  CGfxWrap* kit = CGfxWrap::Instance();
  return kit ? kit->GetImgHeight(id) : 0;
}

void KitImageSource::Blit(ImageId id, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, Fixed dstX, Fixed dstY,
                          Fixed dstW, Fixed dstH, uint8_t alpha, Fixed angle, Fixed centreX, Fixed centreY) {
  CGfxWrap* kit = CGfxWrap::Instance();
  // Empty sizes are turned away before any GL state changes; the source size is also a divisor
  // below.
  if (!kit || srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return;
  const int32_t iw = static_cast<int32_t>(kit->GetImgWidth(id));
  const int32_t ih = static_cast<int32_t>(kit->GetImgHeight(id));
  if (iw <= 0 || ih <= 0) return;
  const GLFunctions& g = gl();
  if (angle != 0) {
    // The centre is a fraction of the destination: 0.5 with dstX 10 and dstW 40 gives 30. GL
    // applies the last call first, so the centre moves to the origin, the image turns, and the
    // centre moves back.
    const Fixed cx = dstX + Fx::Mul(dstW, centreX), cy = dstY + Fx::Mul(dstH, centreY);
    g.glMatrixMode(GL_MODELVIEW);
    g.glPushMatrix();
    g.glTranslatex(cx, cy, 0);
    g.glRotatex(angle, 0, 0, Fx::One);
    g.glTranslatex(-cx, -cy, 0);
  }
  if (srcX == 0 && srcY == 0 && srcW == iw && srcH == ih) {
    kit->BlitImg(id, dstX, dstY, dstW, dstH, alpha);
  } else {
    // Scissor to the destination inside the current scissor box.
    const GLboolean scissor = g.glIsEnabled(GL_SCISSOR_TEST);
    GLint box[4] = {0, 0, 0, 0}, viewport[4] = {0, 0, 0, 0};
    g.glGetIntegerv(GL_SCISSOR_BOX, box);
    g.glGetIntegerv(GL_VIEWPORT, viewport);
    const int32_t screenH = viewport[3];
    // GL counts scissor rows from the bottom, so with a viewport 480 high the rows 100 to 150
    // become 330 to 380. Rounding outwards keeps partly covered pixels.
    int32_t x1 = Fx::Floor(dstX), x2 = Fx::Ceil(dstX + dstW);
    int32_t y1 = screenH - Fx::Ceil(dstY + dstH), y2 = screenH - Fx::Floor(dstY);
    if (scissor) {
      x1 = std::max(x1, box[0]);
      y1 = std::max(y1, box[1]);
      x2 = std::min(x2, box[0] + box[2]);
      y2 = std::min(y2, box[1] + box[3]);
    }
    g.glEnable(GL_SCISSOR_TEST);
    // Boxes that do not meet would give a negative size, which GL rejects, leaving the old box in
    // force.
    g.glScissor(x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1));
    const Fixed sx = Fx::Div(dstW, Fx::FromInt(srcW)), sy = Fx::Div(dstH, Fx::FromInt(srcH));
    // For a part 40 wide at srcX 20, drawn 80 wide at dstX 10, sx is 2 and the image starts at
    // -30, which puts source column 20 at 10.
    kit->BlitImg(id, dstX - srcX * sx, dstY - srcY * sy, iw * sx, ih * sy, alpha);
    g.glScissor(box[0], box[1], box[2], box[3]);
    if (!scissor) g.glDisable(GL_SCISSOR_TEST);
  }
  if (angle != 0) g.glPopMatrix();
}

}  // namespace Rnd
