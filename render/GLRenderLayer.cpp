#include "render/GLRenderLayer.h"

#include "render/DrawBatch.h"

#include "render/GLFunctions.h"

namespace Rnd {

GLRenderLayer::GLRenderLayer(uint16_t width, uint16_t height, GLContextState& table)
    : width_(width),
      height_(height),
      textureWidth_(static_cast<uint16_t>(Fx::NextPowerOfTwo(width))),
      textureHeight_(static_cast<uint16_t>(Fx::NextPowerOfTwo(height))),
      table_(table)
{
    const GLfixed u = static_cast<GLfixed>(65536.0 * width_ / textureWidth_);
    const GLfixed v = static_cast<GLfixed>(65536.0 * height_ / textureHeight_);
    const GLfixed coords[8] = {0, v, u, v, 0, 0, u, 0};
    for (int i = 0; i < 8; ++i) texCoords_[i] = coords[i];
    const GLBufferTable& b = table_.buffers;
    if (!b.available) return;
    GLint bound = 0;
    gl().glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    b.glGenBuffers(1, &texCoordBuffer_);
    b.glGenBuffers(1, &vertexBuffer_);
    b.glBindBuffer(GL_ARRAY_BUFFER, texCoordBuffer_);
    b.glBufferData(GL_ARRAY_BUFFER, sizeof texCoords_, texCoords_, GL_STATIC_DRAW);
    b.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(bound));
}

GLRenderLayer::~GLRenderLayer() { Release(); }

bool GLRenderLayer::Create()
{
    // Framebuffer calls pass the renderer's function table.
    DrawBatch::Flush();
    const GLFramebufferTable& fb = table_.framebuffers;
    if (!fb.available) return false;
    const GLFunctions& g = gl();
    GLint previous = 0;
    g.glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    fb.glGenFramebuffersOES(1, &framebuffer_);
    fb.glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_);
    g.glGenTextures(1, &texture_);
    g.glBindTexture(GL_TEXTURE_2D, texture_);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    g.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth_, textureHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    g.glBindTexture(GL_TEXTURE_2D, 0);
    fb.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture_, 0);
    const bool complete = fb.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    if (complete) g.glClear(GL_COLOR_BUFFER_BIT);
    fb.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    if (table_.buffers.available) table_.buffers.glBindBuffer(GL_ARRAY_BUFFER, 0);
    return complete;
}

void GLRenderLayer::BeginRender()
{
    const GLFunctions& g = gl();
    g.glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &savedFramebuffer_);
    g.glGetIntegerv(GL_VIEWPORT, savedViewport_);
    DrawBatch::Flush();
    table_.framebuffers.glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_);
    g.glViewport(0, 0, textureWidth_, textureHeight_);
    table_.SetFlipHeight(height_);
}

void GLRenderLayer::EndRender()
{
    DrawBatch::Flush();
    table_.framebuffers.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(savedFramebuffer_));
    gl().glViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
    table_.SetFlipHeight(table_.screenHeight);
}

void GLRenderLayer::ClearAll()
{
    const GLFunctions& g = gl();
    g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g.glClearColor(0, 0, 0, 0);
    g.glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderLayer::ClearAlpha()
{
    const GLFunctions& g = gl();
    g.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    g.glClearColor(0, 0, 0, 0);
    g.glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderLayer::SetAlphaOnly(bool flag)
{
    const GLFunctions& g = gl();
    if (flag) {
        g.glDisable(GL_BLEND);
        g.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    } else {
        g.glEnable(GL_BLEND);
        g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
}

void GLRenderLayer::BeginBlend()
{
    const GLFunctions& g = gl();
    g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g.glEnable(GL_BLEND);
    g.glGetIntegerv(GL_BLEND_SRC, &savedBlendSrc_);
    g.glGetIntegerv(GL_BLEND_DST, &savedBlendDst_);
    g.glBlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GLRenderLayer::EndBlend()
{
    const GLFunctions& g = gl();
    g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g.glBlendFunc(static_cast<GLenum>(savedBlendSrc_), static_cast<GLenum>(savedBlendDst_));
    g.glDisable(GL_BLEND);
}

void GLRenderLayer::Draw(Fixed x, Fixed y)
{
    const GLBufferTable& b = table_.buffers;
    if (!b.available || texture_ == 0) return;
    const GLFunctions& g = gl();
    const Fixed w = Fx::FromInt(width_), h = Fx::FromInt(height_);
    const GLfixed quad[8] = {x, y + h, x + w, y + h, x, y, x + w, y};
    GLint bound = 0, src = GL_ONE, dst = GL_ZERO;
    g.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    g.glGetIntegerv(GL_BLEND_SRC, &src);
    g.glGetIntegerv(GL_BLEND_DST, &dst);
    b.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    b.glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    b.glClientActiveTexture(GL_TEXTURE0);
    g.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g.glEnableClientState(GL_VERTEX_ARRAY);
    b.glBindBuffer(GL_ARRAY_BUFFER, texCoordBuffer_);
    g.glTexCoordPointer(2, GL_FIXED, 0, nullptr);
    b.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    g.glVertexPointer(2, GL_FIXED, 0, nullptr);
    g.glEnable(GL_TEXTURE_2D);
    g.glBindTexture(GL_TEXTURE_2D, texture_);
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g.glColor4f(1, 1, 1, 1);
    g.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    g.glBlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
    g.glDisable(GL_BLEND);
    g.glBindTexture(GL_TEXTURE_2D, 0);
    g.glDisable(GL_TEXTURE_2D);
    g.glDisableClientState(GL_VERTEX_ARRAY);
    g.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    b.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(bound));
}

void GLRenderLayer::Release()
{
    const GLFunctions& g = gl();
    if (texture_ != 0) {
        g.glDeleteTextures(1, &texture_);
        texture_ = 0;
    }
    DrawBatch::Flush();
    if (framebuffer_ != 0 && table_.framebuffers.available) {
        table_.framebuffers.glDeleteFramebuffersOES(1, &framebuffer_);
        framebuffer_ = 0;
    }
    if (table_.buffers.available) {
        if (texCoordBuffer_ != 0) table_.buffers.glDeleteBuffers(1, &texCoordBuffer_);
        if (vertexBuffer_ != 0) table_.buffers.glDeleteBuffers(1, &vertexBuffer_);
    }
    texCoordBuffer_ = vertexBuffer_ = 0;
}

} // namespace Rnd
