// FreeType fonts drawn through OpenGL ES: each glyph bitmap becomes an alpha
// texture of the GL graphics wrapper, made on first use and kept.
#pragma once

#include "platform/guikit/CFntWrapFreeType.h"

class CFntWrapFreeTypeGL : public CFntWrapFreeType {
public:
    CFntWrapFreeTypeGL() = default;
    // A private wrapper that draws into the given graphics wrapper only.
    explicit CFntWrapFreeTypeGL(CGfxWrap& target) : CFntWrapFreeType(target) {}
    void UnloadFont(FontResource_t id) override;
};
