// The GUI kit's font wrapper behind the renderer's font interface: the
// models measure and draw texts with whatever font wrapper the kit has.
#pragma once

#include "render/FontWrapperAbs.h"

namespace Rnd {

class KitFontWrapper : public FontWrapperAbs {
 public:
  // The adapter of the kit's current font wrapper, or nullptr while the
  // kit has none.
  static FontWrapperAbs* Current();

  void SetFont(FontId font) override;
  void GetTextSize(const Text& text, Fixed& width, Fixed& height) override;
  void DrawText(Fixed x, Fixed y, const Text& text, uint32_t colour) override;
  int32_t GetExtraLineSpacing() override;
};

}  // namespace Rnd
