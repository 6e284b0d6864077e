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

  uint16_t TextureWidth() const { return m_textureWidth; }
  uint16_t TextureHeight() const { return m_textureHeight; }
  const GLfixed* TexCoords() const { return m_texCoords; }
  GLuint Texture() const { return m_texture; }

 private:
  uint16_t m_width, m_height;
  uint16_t m_textureWidth, m_textureHeight;
  GLuint m_texture = 0;
  GLuint m_framebuffer = 0;
  GLint m_savedFramebuffer = 0;
  GLint m_savedViewport[4] = {0, 0, 0, 0};
  GLint m_savedBlendSrc = GL_ONE, m_savedBlendDst = GL_ZERO;
  GLContextState& m_table;
  GLuint m_texCoordBuffer = 0;
  GLuint m_vertexBuffer = 0;
  GLfixed m_texCoords[8];
};

}  // namespace Rnd
