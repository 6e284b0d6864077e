// An offscreen layer: a texture behind a framebuffer object that overlay
// controls draw into and then blend onto the screen as one quad.
#pragma once

#include "render/GLContextState.h"

#include <GLES/gl.h>
#include <cstdint>

namespace Rnd {

class GLRenderLayer {
public:
    GLRenderLayer(uint16_t width, uint16_t height, GLContextState& table);
    ~GLRenderLayer();
    GLRenderLayer(const GLRenderLayer&) = delete;
    GLRenderLayer& operator=(const GLRenderLayer&) = delete;

    // Creates the framebuffer and its texture; false when it is incomplete.
    bool Create();
    void BeginRender();
    void EndRender();
    void ClearAll();
    void ClearAlpha();
    void SetAlphaOnly(bool flag);
    void BeginBlend();
    void EndBlend();
    void Draw(Fixed x, Fixed y);
    void Release();

    uint16_t TextureWidth() const { return textureWidth_; }
    uint16_t TextureHeight() const { return textureHeight_; }
    const GLfixed* TexCoords() const { return texCoords_; }
    GLuint Texture() const { return texture_; }

private:
    uint16_t width_, height_;
    uint16_t textureWidth_, textureHeight_;
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
    GLint savedFramebuffer_ = 0;
    GLint savedViewport_[4] = {0, 0, 0, 0};
    GLint savedBlendSrc_ = GL_ONE, savedBlendDst_ = GL_ZERO;
    GLContextState& table_;
    GLuint texCoordBuffer_ = 0;
    GLuint vertexBuffer_ = 0;
    GLfixed texCoords_[8];
};

} // namespace Rnd
