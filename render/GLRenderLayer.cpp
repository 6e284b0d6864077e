/*
 * Keeps a texture with a framebuffer around it, redirects drawing into it and later draws it as a
 * blended quad. The constructor prepares the texture coordinates and vertex buffers, and Create
 * adds the framebuffer and texture, which BeginRender needs. Drawing between BeginRender and
 * EndRender lands in the layer; Draw then puts it on the target bound at that moment. Framebuffer
 * calls go through the shared GLContextState rather than gl(), so held draws are flushed by hand
 * before them. The same state carries the flip height, which follows the current target.
 */
#include "render/GLRenderLayer.h"

#include "render/DrawBatch.h"

#include "render/GLFunctions.h"

namespace Rnd {

// With buffer objects available this makes OpenGL calls, so a context must be current. Without
// them the buffer ids stay 0 and Draw does nothing. The table is held by reference and must
// outlive the layer.
GLRenderLayer::GLRenderLayer(uint16_t width, uint16_t height, GLContextState& table)
    : m_width(width),
      m_height(height),
      m_textureWidth(static_cast<uint16_t>(Fx::NextPowerOfTwo(width))),
      m_textureHeight(static_cast<uint16_t>(Fx::NextPowerOfTwo(height))),
      m_table(table) {
  // The layer fills only part of its power-of-two texture, so the far edges are fractions in 16.16
  // fixed point: width 300 in a 512 texture gives 65536 * 300 / 512 = 38400, about 0.586.
  const GLfixed u = static_cast<GLfixed>(65536.0 * m_width / m_textureWidth);
  const GLfixed v = static_cast<GLfixed>(65536.0 * m_height / m_textureHeight);
  // The corner order must match the quad in Draw: (x, y + h), (x + w, y + h), (x, y), (x + w, y).
  const GLfixed coords[8] = {0, v, u, v, 0, 0, u, 0};
  for (int i = 0; i < 8; ++i) m_texCoords[i] = coords[i];
  const GLBufferTable& b = m_table.buffers;
  if (!b.available) return;
  GLint bound = 0;
  // The caller's array-buffer binding is saved and put back below, since later pointer calls take
  // their data from the buffer bound at that time.
  gl().glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  b.glGenBuffers(1, &m_texCoordBuffer);
  b.glGenBuffers(1, &m_vertexBuffer);
  b.glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
  // The coordinates depend only on the fixed sizes, so they are uploaded once. The vertex buffer
  // gets its data in Draw, where the position is known.
  b.glBufferData(GL_ARRAY_BUFFER, sizeof m_texCoords, m_texCoords, GL_STATIC_DRAW);
  b.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(bound));
}

// Release deletes OpenGL objects, so the context that owns them must still be current here.
GLRenderLayer::~GLRenderLayer() { Release(); }

bool GLRenderLayer::Create() {
  // Framebuffer calls pass the renderer's function table.
  DrawBatch::Flush();
  const GLFramebufferTable& fb = m_table.framebuffers;
  if (!fb.available) return false;
  const GLFunctions& g = gl();
  GLint previous = 0;
  // Read before the new framebuffer is bound, so that Create can return to the caller's target
  // whether or not it succeeds.
  g.glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
  fb.glGenFramebuffersOES(1, &m_framebuffer);
  fb.glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_framebuffer);
  g.glGenTextures(1, &m_texture);
  g.glBindTexture(GL_TEXTURE_2D, m_texture);
  // The texture has no mipmaps, which OpenGL's initial minifying filter would require; nearest
  // sampling also suits a layer drawn at its own size.
  g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  g.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_textureWidth, m_textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  g.glBindTexture(GL_TEXTURE_2D, 0);
  fb.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_texture, 0);
  const bool complete = fb.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
  if (complete) g.glClear(GL_COLOR_BUFFER_BIT);
  fb.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
  if (m_table.buffers.available) m_table.buffers.glBindBuffer(GL_ARRAY_BUFFER, 0);
  // When this is false, the texture and framebuffer still exist and keep their ids; Release
  // deletes them.
  return complete;
}

// Calls cannot be nested on one layer: the saved framebuffer and viewport have room for one set,
// and a second call would overwrite it with the layer's own.
void GLRenderLayer::BeginRender() {
  const GLFunctions& g = gl();
  g.glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &m_savedFramebuffer);
  g.glGetIntegerv(GL_VIEWPORT, m_savedViewport);
  // Held draws belong to the old target and must reach it before the binding changes.
  DrawBatch::Flush();
  m_table.framebuffers.glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_framebuffer);
  g.glViewport(0, 0, m_textureWidth, m_textureHeight);
  // The flip uses the layer's height, not the texture's: with height 200 in a 256-high texture, y
  // becomes 200 - y, which stays within the part that Draw shows.
  m_table.SetFlipHeight(m_height);
}

void GLRenderLayer::EndRender() {
  // Draws still held were meant for the layer; flushed after the rebinding, they would land on the
  // previous target.
  DrawBatch::Flush();
  m_table.framebuffers.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(m_savedFramebuffer));
  gl().glViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3]);
  // The flip height is not saved by BeginRender but set to the screen's, so the target returned to
  // is taken to be the screen.
  m_table.SetFlipHeight(m_table.screenHeight);
}

void GLRenderLayer::ClearAll() {
  const GLFunctions& g = gl();
  // glClear obeys the colour mask, so a mask left by ClearAlpha or SetAlphaOnly would otherwise
  // keep some channels from being cleared.
  g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  g.glClearColor(0, 0, 0, 0);
  g.glClear(GL_COLOR_BUFFER_BIT);
}

// Makes the bound target transparent but keeps its colours. The alpha-only mask stays set
// afterwards, so later drawing writes only alpha until SetAlphaOnly(false) or another call opens
// the mask.
void GLRenderLayer::ClearAlpha() {
  const GLFunctions& g = gl();
  g.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  g.glClearColor(0, 0, 0, 0);
  g.glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderLayer::SetAlphaOnly(bool flag) {
  const GLFunctions& g = gl();
  if (flag) {
    // With blending off, the incoming alpha replaces the stored one instead of being mixed with
    // it. Passing false turns blending on, whatever it was before the call with true.
    g.glDisable(GL_BLEND);
    g.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  } else {
    g.glEnable(GL_BLEND);
    g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
}

void GLRenderLayer::BeginBlend() {
  const GLFunctions& g = gl();
  g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  g.glEnable(GL_BLEND);
  // The factors must be read before they are replaced. One pair is stored, so each BeginBlend
  // needs its EndBlend before the next.
  g.glGetIntegerv(GL_BLEND_SRC, &m_savedBlendSrc);
  g.glGetIntegerv(GL_BLEND_DST, &m_savedBlendDst);
  // The result is source * target alpha + target * (1 - source alpha). A source with alpha 0.25
  // over an opaque target adds its full colour to 0.75 of the target's.
  g.glBlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GLRenderLayer::EndBlend() {
  const GLFunctions& g = gl();
  g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  g.glBlendFunc(static_cast<GLenum>(m_savedBlendSrc), static_cast<GLenum>(m_savedBlendDst));
  // Only the factors are restored; blending ends switched off even if it was on before BeginBlend.
  g.glDisable(GL_BLEND);
}

void GLRenderLayer::Draw(Fixed x, Fixed y) {
  const GLBufferTable& b = m_table.buffers;
  // Covers a layer whose Create has not made a texture and one already released: the call then
  // draws nothing.
  if (!b.available || m_texture == 0) return;
  const GLFunctions& g = gl();
  const Fixed w = Fx::FromInt(m_width), h = Fx::FromInt(m_height);
  // Corners in triangle-strip order. A 300 x 200 layer at (10, 20) gives (10, 220), (310, 220),
  // (10, 20), (310, 20), each value in fixed point.
  const GLfixed quad[8] = {x, y + h, x + w, y + h, x, y, x + w, y};
  GLint bound = 0, src = GL_ONE, dst = GL_ZERO;
  g.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  g.glGetIntegerv(GL_BLEND_SRC, &src);
  g.glGetIntegerv(GL_BLEND_DST, &dst);
  b.glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  // Uploaded anew on each call because the position can change, while the texture coordinates stay
  // in their own buffer.
  b.glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  b.glClientActiveTexture(GL_TEXTURE0);
  g.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  g.glEnableClientState(GL_VERTEX_ARRAY);
  // The pointer calls record the buffer bound at that moment, so each buffer is bound right before
  // its own call. The null pointers then mean offset 0 in that buffer, not an address.
  b.glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
  g.glTexCoordPointer(2, GL_FIXED, 0, nullptr);
  b.glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  g.glVertexPointer(2, GL_FIXED, 0, nullptr);
  g.glEnable(GL_TEXTURE_2D);
  g.glBindTexture(GL_TEXTURE_2D, m_texture);
  g.glEnable(GL_BLEND);
  // Same factors as in BeginBlend. A cleared texel (0, 0, 0, 0) leaves the target as it was, so
  // untouched parts of the layer do not show.
  g.glBlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The current colour modulates the texture under OpenGL's initial texture environment; white
  // leaves the texels unchanged.
  g.glColor4f(1, 1, 1, 1);
  g.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // The blend factors and array-buffer binding return to the caller's values. Blending, texturing
  // and both client arrays are switched off regardless of their earlier state.
  g.glBlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
  g.glDisable(GL_BLEND);
  g.glBindTexture(GL_TEXTURE_2D, 0);
  g.glDisable(GL_TEXTURE_2D);
  g.glDisableClientState(GL_VERTEX_ARRAY);
  g.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  b.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(bound));
}

// Can be called early and again by the destructor: ids set to 0 are skipped the second time.
void GLRenderLayer::Release() {
  const GLFunctions& g = gl();
  if (m_texture != 0) {
    g.glDeleteTextures(1, &m_texture);
    m_texture = 0;
  }
  // The framebuffer is deleted through the table, not gl(), so draws held for it must be handed
  // over first.
  DrawBatch::Flush();
  if (m_framebuffer != 0 && m_table.framebuffers.available) {
    m_table.framebuffers.glDeleteFramebuffersOES(1, &m_framebuffer);
    m_framebuffer = 0;
  }
  if (m_table.buffers.available) {
    if (m_texCoordBuffer != 0) m_table.buffers.glDeleteBuffers(1, &m_texCoordBuffer);
    if (m_vertexBuffer != 0) m_table.buffers.glDeleteBuffers(1, &m_vertexBuffer);
  }
  m_texCoordBuffer = m_vertexBuffer = 0;
}

}  // namespace Rnd
