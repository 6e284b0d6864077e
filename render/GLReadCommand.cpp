/*
 * Carries out the capture commands: pixels are read from the bound framebuffer, and textures are
 * reached by hanging them on a temporary framebuffer. ReadTextureCommand and RenderToMemoryCommand
 * share one path: check the framebuffer table, attach, work, then detach, which puts the earlier
 * framebuffer back. AttachTexture and Detach form a pair that passes the earlier binding and the
 * new id through the caller's locals. ReadPixelsGL does the reading and, for 24 and 16 bits,
 * converts from RGBA.
 */
#include "render/GLReadCommand.h"

#include "render/DrawBatch.h"

#include "render/GLContextState.h"
#include "render/GLFunctions.h"
#include "render/RenderLog.h"

#include <cstdio>
#include <vector>

namespace Rnd {

namespace {

// Shared by AttachTexture and FramebuffersAvailable, so a missing table and an incomplete
// framebuffer give the same message.
const char* const BitmapFailed = "Creating bitmap failed. Could not instantiate OpenGL Buffer.";

// RGBA to three bytes per pixel (red, green, blue).
void ConvertTo24(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h) {
  // The product is taken in 64 bits because w * h can exceed the range of int32_t. Rows follow
  // each other without padding on both sides, so one running index serves: pixel 2 goes from bytes
  // 8 to 10 of the source to bytes 6 to 8 of the destination, and alpha is dropped.
  for (int64_t i = 0, n = int64_t(w) * h; i < n; ++i) {
    dst[i * 3] = src[i * 4];
    dst[i * 3 + 1] = src[i * 4 + 1];
    dst[i * 3 + 2] = src[i * 4 + 2];
  }
}

// RGBA to RGB 565, little-endian.
void ConvertTo16(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h) {
  for (int64_t i = 0, n = int64_t(w) * h; i < n; ++i) {
    // Keeps the top 5, 6 and 5 bits of red, green and blue. For example, (255, 128, 0) gives 31 <<
    // 11 | 32 << 5 | 0 = 0xFC00.
    const uint16_t v =
        static_cast<uint16_t>(((src[i * 4] >> 3) << 11) | ((src[i * 4 + 1] >> 2) << 5) | (src[i * 4 + 2] >> 3));
    // Writing byte by byte fixes the order whatever the host's is, and asks no alignment of the
    // destination: 0xFC00 is stored as 0x00, 0xFC.
    dst[i * 2] = static_cast<uint8_t>(v);
    dst[i * 2 + 1] = static_cast<uint8_t>(v >> 8);
  }
}

// Binds a new framebuffer with the texture as colour attachment 0. On an
// incomplete framebuffer it raises the bitmap error, rebinds the previous
// framebuffer, deletes the new one and answers false.
bool AttachTexture(const GLFramebufferTable& fb, GLuint texture, GLint& previous, GLuint& framebuffer) {
  // The binding must be read before the new framebuffer is bound, since Detach and the error path
  // both return to it.
  gl().glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
  fb.glGenFramebuffersOES(1, &framebuffer);
  fb.glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
  // Attaches mipmap level 0 to the framebuffer just bound. On success that framebuffer stays
  // bound, so the caller must end with Detach.
  fb.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
  if (fb.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES) return true;
  RenderLog::RaiseMessage(MsgError, BitmapFailed, 0);
  // Rebinding comes before deleting: deleting the bound framebuffer would make OpenGL fall back to
  // framebuffer 0, which need not be the previous one.
  fb.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
  fb.glDeleteFramebuffersOES(1, &framebuffer);
  return false;
}

// Undoes a successful AttachTexture. Only the framebuffer object is deleted; the texture that was
// attached to it lives on.
void Detach(const GLFramebufferTable& fb, GLint previous, GLuint framebuffer) {
  fb.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
  fb.glDeleteFramebuffersOES(1, &framebuffer);
}

// Besides answering, it raises the bitmap error when the table is not available, so callers simply
// return false.
bool FramebuffersAvailable() {
  if (GLContextState::Instance().framebuffers.available) return true;
  RenderLog::RaiseMessage(MsgError, BitmapFailed, 0);
  return false;
}

}  // namespace

// Works on whatever framebuffer is bound at the time of the call: ReadPixelsCommand takes the
// current one, ReadTextureCommand binds its texture's first. The destination must have room for
// width * height pixels at the chosen depth, as no size is passed to check against.
bool GLReadCommand::ReadPixelsGL() {
  if (RenderLog::Enabled(LogDebug, "ReadPixelsGL")) {
    char line[80];
    std::snprintf(line, sizeof line, "   x=%5d, y=%5d, w=%5d, h=%5d\n", m_x, m_y, m_width, m_height);
    RenderLog::Write(LogDebug, "ReadPixelsGL", line);
  }
  const GLFunctions& g = gl();
  // Must come before the buffer is sized: a negative width cast to size_t would ask for an
  // enormous vector. An empty area or null destination fails without a message, unlike an
  // unsupported depth.
  if (m_width <= 0 || m_height <= 0 || m_destination == nullptr) return false;
  // Both derived read commands pass 32 and so take this branch, which writes straight into the
  // destination with no copy.
  if (m_bitsPerPixel == 32) {
    g.glReadPixels(m_x, m_y, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_destination);
    return true;
  }
  if (m_bitsPerPixel == 24 || m_bitsPerPixel == 16) {
    // Pixels are fetched as RGBA and then packed down, so this takes four bytes per pixel whatever
    // the target depth. A 100 x 50 area needs 20000 bytes here and yields 15000 at 24 bits or
    // 10000 at 16. RGBA rows are a multiple of four bytes, so OpenGL's default pack alignment adds
    // no padding.
    std::vector<uint8_t> buffer(static_cast<size_t>(m_width) * m_height * 4);
    g.glReadPixels(m_x, m_y, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
    uint8_t* dst = static_cast<uint8_t*>(m_destination);
    if (m_bitsPerPixel == 24)
      ConvertTo24(buffer.data(), dst, m_width, m_height);
    else
      ConvertTo16(buffer.data(), dst, m_width, m_height);
    return true;
  }
  RenderLog::RaiseMessage(MsgError, "OpenGL: Graphic pixel depth not supported!", 1);
  return false;
}

// The area is counted in the texture's own pixels, from OpenGL's lower-left origin, because the
// texture is the read target while ReadPixelsGL runs.
bool ReadTextureCommand::Run() {
  if (!FramebuffersAvailable()) return false;
  // Framebuffer calls pass the renderer's function table.
  DrawBatch::Unbatched unbatched;
  const GLFramebufferTable& fb = GLContextState::Instance().framebuffers;
  GLint previous = 0;
  GLuint framebuffer = 0;
  if (!AttachTexture(fb, m_texture, previous, framebuffer)) return false;
  // The result is kept rather than returned at once, so that Detach also runs when the read fails.
  const bool ok = ReadPixelsGL();
  Detach(fb, previous, framebuffer);
  return ok;
}

// On success the new texture outlives the command and its id goes to the requester;
// DeleteTextureCommand can delete it later. On failure the requester's variable is left unwritten.
bool RenderToMemoryCommand::Run() {
  if (!FramebuffersAvailable()) return false;
  DrawBatch::Unbatched unbatched;
  const GLFramebufferTable& fb = GLContextState::Instance().framebuffers;
  const GLFunctions& g = gl();
  // The texture may be larger than the object: a width of 300 pixels needs a 512-wide texture. The
  // viewport and RenderToBitmap are given this texture size, not the object's.
  const uint32_t tw = Fx::NextPowerOfTwo(m_object.WidthPixels());
  const uint32_t th = Fx::NextPowerOfTwo(m_object.HeightPixels());
  GLuint texture = 0;
  g.glGenTextures(1, &texture);
  g.glBindTexture(GL_TEXTURE_2D, texture);
  // Only level 0 is defined below. OpenGL's initial minifying filter expects mipmaps, so without
  // this setting the texture would count as incomplete and could not be sampled.
  g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The null pointer reserves storage without filling it; the texels are undefined until the
  // object is drawn.
  g.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(tw), static_cast<GLsizei>(th), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
  // Attaching needs only the id. Unbinding keeps the texture from being sampled while it is also
  // the render target.
  g.glBindTexture(GL_TEXTURE_2D, 0);
  if (RenderLog::Enabled(LogDebug, "RenderToMemory")) {
    char line[64];
    std::snprintf(line, sizeof line, "Texture size: w=%5u, h=%5u\n", tw, th);
    RenderLog::Write(LogDebug, "RenderToMemory", line);
  }
  GLint previous = 0;
  GLuint framebuffer = 0;
  if (!AttachTexture(fb, texture, previous, framebuffer)) {
    // The caller never learns the id, so the texture goes too.
    g.glDeleteTextures(1, &texture);
    return false;
  }
  GLint viewport[4] = {0, 0, 0, 0};
  // The viewport is not part of a framebuffer object, so it must be saved here and put back by
  // hand after drawing.
  g.glGetIntegerv(GL_VIEWPORT, viewport);
  g.glViewport(0, 0, static_cast<GLsizei>(tw), static_cast<GLsizei>(th));
  m_object.BeginOffscreen();
  // The background is opaque black: alpha 0xFF, colour parts 0.
  m_object.RenderToBitmap(tw, th, 0xFF000000);
  if (m_textureOut) *m_textureOut = texture;
  m_object.EndOffscreen();
  g.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  Detach(fb, previous, framebuffer);
  return true;
}

bool DeleteTextureCommand::Run() {
  // The call takes a pointer to ids, hence the local. OpenGL ignores 0 and ids that name no
  // texture, so the command succeeds in those cases as well.
  const GLuint id = m_texture;
  gl().glDeleteTextures(1, &id);
  return true;
}

}  // namespace Rnd
