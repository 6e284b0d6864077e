#include "render/RendererModules.h"

#include "render/DrawRenderer.h"
#include "render/GLFunctions.h"

#include <boost/make_shared.hpp>

namespace Rnd {

namespace {

// Size of the surface the kit's context draws on.
void CurrentSurfaceSize(uint32_t& width, uint32_t& height)
{
    const GLFunctions& g = gl();
    EGLint w = 0, h = 0;
    const EGLDisplay display = g.eglGetCurrentDisplay();
    const EGLSurface surface = g.eglGetCurrentSurface(EGL_DRAW);
    if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE) {
        g.eglQuerySurface(display, surface, EGL_WIDTH, &w);
        g.eglQuerySurface(display, surface, EGL_HEIGHT, &h);
    }
    width = static_cast<uint32_t>(w > 0 ? w : 0);
    height = static_cast<uint32_t>(h > 0 ? h : 0);
}

boost::shared_ptr<PlatformModel> MakePlatformModel(const FrameSettings& frames)
{
    uint32_t w = 0, h = 0;
    CurrentSurfaceSize(w, h);
    auto model = boost::make_shared<PlatformModel>(w, h);
    ConfigureFrames(model->Wrapper(), frames);
    return model;
}

} // namespace

void ConfigureFrames(RendererModelPlatformImpl& wrapper, const FrameSettings& s)
{
    auto px = [](int32_t v) { return Fx::FromInt(v); };
    FrameDescriptor& f1 = wrapper.Frame(1);
    f1 = {px(s.value[1]), px(s.value[0]), s.colour[1], s.colour[5], s.colour[7]};
    FrameDescriptor& f0 = wrapper.Frame(0);
    f0 = {px(s.value[1]), px(s.value[0]), s.colour[0], s.colour[4], s.colour[6]};
    FrameDescriptor& f2 = wrapper.Frame(2);
    f2 = {0, px(s.value[2]), 0, s.colour[7], s.colour[5]};
}

RendererModule::~RendererModule()
{
    resources_.reset();
    ResetRendererModel();
    model_.reset();
}

void RendererModule::Install(boost::shared_ptr<RendererModelAbs> model, int mode, bool resourcesFlag)
{
    model_ = std::move(model);
    SetRendererModel(model_);
    resources_.reset();
    resources_ = std::make_unique<RendererResources>(mode, resourcesFlag);
}

ModuleKDX::ModuleKDX(int, const FrameSettings& frames, bool resourcesFlag, bool)
{
    Install(MakePlatformModel(frames), RendererResources::PanelRuntime, resourcesFlag);
}

ModuleKDXPlusPlus::ModuleKDXPlusPlus(int, const FrameSettings& frames, bool resourcesFlag, bool)
{
    Install(MakePlatformModel(frames), RendererResources::ExtendedPanel, resourcesFlag);
}

ModuleKDXDaemon::ModuleKDXDaemon(int, bool resourcesFlag)
{
    Install(boost::make_shared<NullModel>(), RendererResources::WebDaemon, resourcesFlag);
}

} // namespace Rnd
