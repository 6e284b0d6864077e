// The panel runtime's renderer module with the OpenGL ES context on the
// tool's window made first. The GUI runner loads its default font and
// images when it is built, which the boot does right after this module, so
// the context must exist by then; it goes after the module's fonts.
#pragma once

#include "platform/wince/WinTypes.h"
#include "render/RendererModules.h"

#include <memory>

class CGfxWrapOGLES;

namespace TagProbe {

namespace detail {
struct WindowContext {
    explicit WindowContext(HWND window);
    ~WindowContext();
    std::unique_ptr<CGfxWrapOGLES> gfx;
};
}  // namespace detail

class RendererModule : private detail::WindowContext, public Rnd::ModuleKDX {
public:
    RendererModule(HWND window, const Rnd::FrameSettings& frames);

    // Null when no context could be made on the window.
    CGfxWrapOGLES* GetGraphics() const;
};

}  // namespace TagProbe
