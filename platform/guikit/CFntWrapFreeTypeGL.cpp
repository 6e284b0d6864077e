#include "platform/guikit/CFntWrapFreeTypeGL.h"

#include "platform/guikit/CGfxWrapGL.h"

void CFntWrapFreeTypeGL::UnloadFont(FontResource_t id) {
  // The glyph pages know glyphs by their records; those go with the font.
  if (CGfxWrapGL* gl = dynamic_cast<CGfxWrapGL*>(Target())) gl->DropGlyphTextures();
  CFntWrapFreeType::UnloadFont(id);
}
