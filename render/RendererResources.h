// Per-process drawing resources beside the graphics wrapper: the EGL
// context manager in the display modes, and the kit's font wrapper and
// image decoders (set up through the kit's hooks).
#pragma once

#include <functional>
#include <memory>

class CFntWrap;

namespace Rnd {

class RendererResources {
 public:
  enum Mode { PanelRuntime = 0, WebDaemon = 1, ExtendedPanel = 2, WebVisualisation = 3 };

  // Further set-up of the GUI kit (image decoders, glyph options) and its
  // tear-down; empty hooks do nothing. The font wrapper of the display
  // modes is made here when the kit has none.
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

  int GetMode() const { return m_mode; }
  bool IsDisplayMode() const { return m_mode == PanelRuntime || m_mode == ExtendedPanel; }
  // Whether the EGL context manager found a usable configuration.
  bool HasContextTables() const { return m_contextReady; }

 private:
  void ConstructResourceClasses(int mode, bool smoothFonts);

  int m_mode;
  bool m_contextReady = false;
  // The font wrapper made here; one the kit had before stays its owner's.
  std::unique_ptr<CFntWrap> m_ownFont;
};

}  // namespace Rnd
