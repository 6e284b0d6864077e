// Per-process drawing resources beside the graphics wrapper: the EGL
// context manager in the display modes, and the kit's font wrapper and
// image decoders (set up through the kit's hooks).
#pragma once

#include <functional>

namespace Rnd {

class RendererResources {
public:
    enum Mode { PanelRuntime = 0, WebDaemon = 1, ExtendedPanel = 2, WebVisualisation = 3 };

    // The GUI kit's part of the set-up: font wrapper for the mode, image
    // decoders, monochrome glyphs when smoothFonts is false; and its
    // tear-down of the font wrapper. Empty hooks do nothing.
    struct KitHooks {
        std::function<void(int mode, bool smoothFonts)> construct;
        std::function<void()> destroyFontWrapper;
    };
    static void SetKitHooks(KitHooks hooks);

    // Throws std::runtime_error when the set-up fails.
    RendererResources(int mode, bool smoothFonts);
    ~RendererResources();
    RendererResources(const RendererResources&) = delete;
    RendererResources& operator=(const RendererResources&) = delete;

    int GetMode() const { return mode_; }
    bool IsDisplayMode() const { return mode_ == PanelRuntime || mode_ == ExtendedPanel; }
    // Whether the EGL context manager found a usable configuration.
    bool HasContextTables() const { return contextReady_; }

private:
    void ConstructResourceClasses(int mode, bool smoothFonts);

    int mode_;
    bool contextReady_ = false;
};

} // namespace Rnd
