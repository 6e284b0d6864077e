// FreeType fonts drawn through OpenGL ES: each glyph bitmap goes on a glyph
// page of the GL graphics wrapper on first use and is kept there.
#pragma once

#include "platform/guikit/CFntWrapFreeType.h"

class CFntWrapFreeTypeGL : public CFntWrapFreeType {
 public:
  CFntWrapFreeTypeGL() = default;
  // A private wrapper that draws into the given graphics wrapper only.
  explicit CFntWrapFreeTypeGL(CGfxWrap& target) : CFntWrapFreeType(target) {}
  void UnloadFont(FontResource_t id) override;
};
