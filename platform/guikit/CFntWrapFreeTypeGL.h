// FreeType fonts drawn through OpenGL ES: each glyph bitmap becomes an alpha
// texture of the GL graphics wrapper, made on first use and kept.
#pragma once

#include "platform/guikit/CFntWrapFreeType.h"

class CFntWrapFreeTypeGL : public CFntWrapFreeType {
public:
    void UnloadFont(FontResource_t id) override;
};
