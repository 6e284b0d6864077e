// The renderer module of each process mode: builds the mode's renderer
// model, configures its frames, installs it and creates the resources.
#pragma once

#include "platform/wince/WinTypes.h"
#include "render/RendererModelBase.h"
#include "render/RendererModelNullImpl.h"
#include "render/RendererModelPlatformImpl.h"
#include "render/RendererResources.h"

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>

class CFntWrap;

namespace Rnd {

// The process's control colour record, which the table views of the runtime
// windows start with and from which the renderer takes its frame styles:
// nine colours followed by six integers (index 0 holds colour 1 and value 1).
// The renderer reads colours 1, 2 and 5 to 8 and values 1 to 3.
struct FrameSettings {
  uint32_t colour[9] = {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000,
                        0xFFFFFFFF, 0xFFC0C0C0, 0xFF808080, 0xFF00FF00};
  int32_t value[6] = {2, 1, 1, 1, 3, 3};
};

using PlatformModel = RendererModelBase<RendererModelPlatformImpl>;
using NullModel = RendererModelBase<RendererModelNullImpl>;

// Sets the three frame descriptors of a platform wrapper from the record.
void ConfigureFrames(RendererModelPlatformImpl& wrapper, const FrameSettings& settings);

class RendererModule {
 public:
  virtual ~RendererModule();
  boost::shared_ptr<RendererModelAbs> Model() const { return m_model; }
  RendererResources* Resources() const { return m_resources.get(); }
  // The kit's wrapper of the process window the model draws on; null
  // without one (no display, or a model without a window).
  CGfxWrapOGLES* GetWindowGraphics() const;
  // The colour the window's frames start with, under every screen.
  void SetBackgroundColor(uint32_t colour);

 protected:
  RendererModule() = default;
  void Install(boost::shared_ptr<RendererModelAbs> model, int mode, bool resourcesFlag);

 private:
  boost::shared_ptr<RendererModelAbs> m_model;
  std::unique_ptr<RendererResources> m_resources;
};

// Panel runtime (and the test tool): draws with OpenGL ES on the process
// window, whose EGL display, surface and context it makes; without a window
// on the surface whose context is current.
class ModuleKDX : public RendererModule {
 public:
  ModuleKDX(HWND window, const FrameSettings& frames, bool resourcesFlag, bool ignored2);
};

// Extended panel runtime: as the panel runtime with its own resources kind.
class ModuleKDXPlusPlus : public RendererModule {
 public:
  ModuleKDXPlusPlus(HWND window, const FrameSettings& frames, bool resourcesFlag, bool ignored2);
};

// Web visualisation process: the web model, which turns drawing into the
// objects its browser draws, with the web font wrapper (both the web
// server's), made the kit's font wrapper when the kit has none.
class ModuleKVB : public RendererModule {
 public:
  ModuleKVB(boost::shared_ptr<RendererModelAbs> model, const std::function<std::unique_ptr<CFntWrap>()>& makeFont,
            bool resourcesFlag);
  ~ModuleKVB() override;

 private:
  std::unique_ptr<CFntWrap> m_font;
};

// Web daemon without display: the null model.
class ModuleKDXDaemon : public RendererModule {
 public:
  ModuleKDXDaemon(int ignored, bool resourcesFlag);
};

}  // namespace Rnd
