// The GUI kit's loaded images behind the renderer's image interface: sizes
// and blits go to the kit's current graphics wrapper.
#pragma once

#include "render/GfxWrap.h"

namespace Rnd {

class KitImageSource : public ImageSourceAbs {
 public:
  // The adapter of the kit's current graphics wrapper, or nullptr while
  // the kit has none.
  static ImageSourceAbs* Current();

  uint32_t GetWidth(ImageId id) override;
  uint32_t GetHeight(ImageId id) override;
  // A source part is drawn by scaling the whole image so that the part
  // fills the destination and scissoring to the destination; a rotation
  // turns about the centre given relative to the destination.
  void Blit(ImageId id, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, Fixed dstX, Fixed dstY, Fixed dstW,
            Fixed dstH, uint8_t alpha, Fixed angle, Fixed centreX, Fixed centreY) override;
};

}  // namespace Rnd
