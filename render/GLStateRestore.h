// Puts back the blending, texturing and vertex-array switches and the blend
// factors that a drawing operation changes, so that the renderer model and
// the GUI kit's own GL drawing can share one context.
#pragma once

#include "render/GLFunctions.h"

namespace Rnd {

class GLStateRestore {
 public:
  GLStateRestore() {
    const GLFunctions& g = gl();
    m_blend = g.glIsEnabled(GL_BLEND);
    m_texture = g.glIsEnabled(GL_TEXTURE_2D);
    m_vertexArray = g.glIsEnabled(GL_VERTEX_ARRAY);
    g.glGetIntegerv(GL_BLEND_SRC, &m_src);
    g.glGetIntegerv(GL_BLEND_DST, &m_dst);
  }
  ~GLStateRestore() {
    const GLFunctions& g = gl();
    Set(GL_BLEND, m_blend);
    Set(GL_TEXTURE_2D, m_texture);
    if (m_vertexArray)
      g.glEnableClientState(GL_VERTEX_ARRAY);
    else
      g.glDisableClientState(GL_VERTEX_ARRAY);
    if (m_src != 0 || m_dst != 0) g.glBlendFunc(static_cast<GLenum>(m_src), static_cast<GLenum>(m_dst));
  }
  GLStateRestore(const GLStateRestore&) = delete;
  GLStateRestore& operator=(const GLStateRestore&) = delete;

 private:
  static void Set(GLenum cap, GLboolean on) {
    if (on)
      gl().glEnable(cap);
    else
      gl().glDisable(cap);
  }
  GLboolean m_blend, m_texture, m_vertexArray;
  GLint m_src = 0, m_dst = 0;
};

// Source-alpha blending for one section of a drawing operation, switched
// off after it only if it was off before it: under the GUI kit's frames,
// which blend throughout, a blended section then switches nothing (each
// switch of blending makes llvmpipe store its whole fragment state anew).
class BlendingSection {
 public:
  BlendingSection() {
    const GLFunctions& g = gl();
    m_wasOn = g.glIsEnabled(GL_BLEND) != 0;
    if (!m_wasOn) g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  ~BlendingSection() {
    if (!m_wasOn) gl().glDisable(GL_BLEND);
  }
  BlendingSection(const BlendingSection&) = delete;
  BlendingSection& operator=(const BlendingSection&) = delete;

 private:
  bool m_wasOn = false;
};

}  // namespace Rnd
