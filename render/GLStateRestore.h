// Puts back the blending, texturing and vertex-array switches and the blend
// factors that a drawing operation changes, so that the renderer model and
// the GUI kit's own GL drawing can share one context.
#pragma once

#include "render/GLFunctions.h"

namespace Rnd {

class GLStateRestore {
public:
    GLStateRestore()
    {
        const GLFunctions& g = gl();
        blend_ = g.glIsEnabled(GL_BLEND);
        texture_ = g.glIsEnabled(GL_TEXTURE_2D);
        vertexArray_ = g.glIsEnabled(GL_VERTEX_ARRAY);
        g.glGetIntegerv(GL_BLEND_SRC, &src_);
        g.glGetIntegerv(GL_BLEND_DST, &dst_);
    }
    ~GLStateRestore()
    {
        const GLFunctions& g = gl();
        Set(GL_BLEND, blend_);
        Set(GL_TEXTURE_2D, texture_);
        if (vertexArray_)
            g.glEnableClientState(GL_VERTEX_ARRAY);
        else
            g.glDisableClientState(GL_VERTEX_ARRAY);
        if (src_ != 0 || dst_ != 0) g.glBlendFunc(static_cast<GLenum>(src_), static_cast<GLenum>(dst_));
    }
    GLStateRestore(const GLStateRestore&) = delete;
    GLStateRestore& operator=(const GLStateRestore&) = delete;

private:
    static void Set(GLenum cap, GLboolean on)
    {
        if (on)
            gl().glEnable(cap);
        else
            gl().glDisable(cap);
    }
    GLboolean blend_, texture_, vertexArray_;
    GLint src_ = 0, dst_ = 0;
};

} // namespace Rnd
