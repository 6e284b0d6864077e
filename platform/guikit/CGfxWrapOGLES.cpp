/*
 * StartFrame makes the window's context current, and EndFrame relies on that to finish, capture
 * and swap.
 */
#include "platform/guikit/CGfxWrapOGLES.h"

CGfxWrapOGLES::CGfxWrapOGLES(HWND window, bool processWide)
    : CGfxWrapGL(0, 0, processWide), m_env(new CGfxEnvWin(window)) {
  if (m_env->IsValid()) {
    m_env->MakeCurrent();
    SetScreenSize(static_cast<unsigned>(m_env->GetWidth()), static_cast<unsigned>(m_env->GetHeight()));
    SetCliprect(CGUIRect(0, 0, eC_FromInt(m_env->GetWidth()), eC_FromInt(m_env->GetHeight())));
  }
}

CGfxWrapOGLES::~CGfxWrapOGLES() {
  FlushDeferred();
  if (m_env->IsValid()) m_env->MakeCurrent();
  // The member m_env is destroyed only after this body, so its context still exists here.
  DropGlyphTextures();
}

void CGfxWrapOGLES::StartFrame(const CGUIRect& area) {
  FlushDeferred();
  m_env->MakeCurrent();
  CGfxWrapGL::StartFrame(area);
}

void CGfxWrapOGLES::EndFrame() {
  CGfxWrapGL::EndFrame();
  // Comes before the swap, which may leave the back buffer's content undefined.
  CaptureFrame();
  m_env->SwapBuffers();
}
