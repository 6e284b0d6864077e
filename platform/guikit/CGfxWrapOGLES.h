// The OpenGL ES graphics wrapper of a process window: GL drawing in the
// window's context, a buffer swap per frame.
#pragma once

#include "platform/guikit/CGfxEnvWin.h"
#include "platform/guikit/CGfxWrapGL.h"

#include <memory>

class CGfxWrapOGLES : public CGfxWrapGL {
 public:
  // Makes the context on the window; check IsValid. A private wrapper
  // (processWide false) never becomes the process's.
  explicit CGfxWrapOGLES(HWND window, bool processWide = true);
  ~CGfxWrapOGLES() override;

  bool IsValid() const { return m_env && m_env->IsValid(); }
  CGfxEnvWin* GetEnvironment() const { return m_env.get(); }

 protected:
  bool KeepsLastFrame() const override { return m_env && m_env->KeepsContent(); }
  void StartFrame(const CGUIRect& area) override;
  void EndFrame() override;

 private:
  std::unique_ptr<CGfxEnvWin> m_env;
};
