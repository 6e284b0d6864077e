#include "platform/guikit/CFntWrapFreeTypeGL.h"

#include "platform/guikit/CGfxWrapGL.h"

void CFntWrapFreeTypeGL::UnloadFont(FontResource_t id) {
    // The textures are keyed by glyph record; those records go with the font.
    if (CGfxWrapGL* gl = dynamic_cast<CGfxWrapGL*>(Target())) gl->DropGlyphTextures();
    CFntWrapFreeType::UnloadFont(id);
}
