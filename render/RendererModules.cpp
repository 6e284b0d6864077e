/*
 * Builds a renderer model for each process mode and publishes it before the drawing resources are
 * made. Each constructor passes its model to Install, which keeps a reference, sets it through
 * SetRendererModel and creates RendererResources for the mode. The destructor undoes these steps
 * in reverse order. Calls about the window go through a cast to the platform model, so they do
 * nothing with other models.
 */
#include "render/RendererModules.h"

#include "render/DrawRenderer.h"
#include "render/GLFunctions.h"

#include "platform/guikit/CFntWrap.h"

#include <boost/make_shared.hpp>

namespace Rnd {

namespace {

// Size of the surface the kit's context draws on.
void CurrentSurfaceSize(uint32_t& width, uint32_t& height) {
  const GLFunctions& g = gl();
  EGLint w = 0, h = 0;
  const EGLDisplay display = g.eglGetCurrentDisplay();
  const EGLSurface surface = g.eglGetCurrentSurface(EGL_DRAW);
  // Without a current display or draw surface the queries are skipped and the size stays 0 x 0.
  if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE) {
    g.eglQuerySurface(display, surface, EGL_WIDTH, &w);
    g.eglQuerySurface(display, surface, EGL_HEIGHT, &h);
  }
  width = static_cast<uint32_t>(w > 0 ? w : 0);
  height = static_cast<uint32_t>(h > 0 ? h : 0);
}

boost::shared_ptr<PlatformModel> MakePlatformModel(HWND window, const FrameSettings& frames) {
  boost::shared_ptr<PlatformModel> model;
  if (window) {
    model = boost::make_shared<PlatformModel>(window);
  } else {
    uint32_t w = 0, h = 0;
    CurrentSurfaceSize(w, h);
    model = boost::make_shared<PlatformModel>(w, h);
  }
  // The descriptors are filled while the model is still local, before Install makes it reachable
  // from elsewhere.
  ConfigureFrames(model->Wrapper(), frames);
  return model;
}

}  // namespace

void ConfigureFrames(RendererModelPlatformImpl& wrapper, const FrameSettings& s) {
  auto px = [](int32_t v) { return Fx::FromInt(v); };
  FrameDescriptor& f1 = wrapper.Frame(1);
  f1 = {px(s.value[1]), px(s.value[0]), s.colour[1], s.colour[5], s.colour[7]};
  FrameDescriptor& f0 = wrapper.Frame(0);
  f0 = {px(s.value[1]), px(s.value[0]), s.colour[0], s.colour[4], s.colour[6]};
  FrameDescriptor& f2 = wrapper.Frame(2);
  // Frame 2 takes colours 7 and 5 in the opposite order to frame 1. With the default record its
  // two sizes are 0 and 1, against 1 and 2 for frames 0 and 1.
  f2 = {0, px(s.value[2]), 0, s.colour[7], s.colour[5]};
}

RendererModule::~RendererModule() {
  m_resources.reset();
  ResetRendererModel();
  m_model.reset();
}

CGfxWrapOGLES* RendererModule::GetWindowGraphics() const {
  const auto* platform = dynamic_cast<const PlatformModel*>(m_model.get());
  return platform ? platform->Wrapper().GetWindowGraphics() : nullptr;
}

void RendererModule::SetBackgroundColor(uint32_t colour) {
  if (auto* platform = dynamic_cast<PlatformModel*>(m_model.get())) platform->Wrapper().SetBackgroundColor(colour);
}

void RendererModule::Install(boost::shared_ptr<RendererModelAbs> model, int mode, bool resourcesFlag) {
  m_model = std::move(model);
  SetRendererModel(m_model);
  // The old resources must go first: plain assignment would build the new ones and then run the
  // old destructor, whose ForgetMainThread and font hook would act on the new set-up.
  m_resources.reset();
  m_resources = std::make_unique<RendererResources>(mode, resourcesFlag);
}

ModuleKDX::ModuleKDX(HWND window, const FrameSettings& frames, bool resourcesFlag, bool) {
  Install(MakePlatformModel(window, frames), RendererResources::PanelRuntime, resourcesFlag);
}

ModuleKDXPlusPlus::ModuleKDXPlusPlus(HWND window, const FrameSettings& frames, bool resourcesFlag, bool) {
  Install(MakePlatformModel(window, frames), RendererResources::ExtendedPanel, resourcesFlag);
}

ModuleKVB::ModuleKVB(boost::shared_ptr<RendererModelAbs> model,
                     const std::function<std::unique_ptr<CFntWrap>()>& makeFont, bool resourcesFlag) {
  // The font comes before Install so that the construct hook already finds it; a wrapper the kit
  // has is kept and m_font stays null.
  if (CFntWrap::Instance() == nullptr && makeFont) m_font = makeFont();
  Install(std::move(model), RendererResources::WebVisualisation, resourcesFlag);
}

ModuleKVB::~ModuleKVB() = default;

ModuleKDXDaemon::ModuleKDXDaemon(int, bool resourcesFlag) {
  Install(boost::make_shared<NullModel>(), RendererResources::WebDaemon, resourcesFlag);
}

}  // namespace Rnd
