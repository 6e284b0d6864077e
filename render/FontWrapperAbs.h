// The font back-end that the renderer models measure and draw texts with;
// the GUI kit's font wrapper implements it.
#pragma once

#include "render/KitTypes.h"

namespace Rnd {

class FontWrapperAbs {
 public:
  virtual ~FontWrapperAbs() = default;
  virtual void SetFont(FontId font) = 0;
  virtual void GetTextSize(const Text& text, Fixed& width, Fixed& height) = 0;
  virtual void DrawText(Fixed x, Fixed y, const Text& text, uint32_t colour) = 0;
  // Height a line needs beyond the em size, in whole pixels.
  virtual int32_t GetExtraLineSpacing() = 0;
};

}  // namespace Rnd
