/*
 * Builds the OpenGL ES context ahead of the renderer module, through the first base class.
 */
#include "tool/RendererModule.h"

#include "platform/guikit/CGfxWrapOGLES.h"

namespace TagProbe {

namespace detail {

WindowContext::WindowContext(HWND window) : gfx(new CGfxWrapOGLES(window))
{
    if (!gfx->IsValid())
        gfx.reset();
}

// Defined here because unique_ptr needs the complete CGfxWrapOGLES to delete it.
WindowContext::~WindowContext() = default;

}  // namespace detail

RendererModule::RendererModule(HWND window, const Rnd::FrameSettings& frames)
    : detail::WindowContext(window), Rnd::ModuleKDX(0, frames, false, false)
{
}

CGfxWrapOGLES* RendererModule::GetGraphics() const { return gfx.get(); }

}  // namespace TagProbe
