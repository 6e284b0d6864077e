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

// Source-alpha blending for one section of a drawing operation, switched
// off after it only if it was off before it: under the GUI kit's frames,
// which blend throughout, a blended section then switches nothing (each
// switch of blending makes llvmpipe store its whole fragment state anew).
class BlendingSection {
public:
    BlendingSection()
    {
        const GLFunctions& g = gl();
        wasOn_ = g.glIsEnabled(GL_BLEND) != 0;
        if (!wasOn_) g.glEnable(GL_BLEND);
        g.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    ~BlendingSection()
    {
        if (!wasOn_) gl().glDisable(GL_BLEND);
    }
    BlendingSection(const BlendingSection&) = delete;
    BlendingSection& operator=(const BlendingSection&) = delete;

private:
    bool wasOn_ = false;
};

} // namespace Rnd
