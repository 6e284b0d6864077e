#include "platform/guikit/GUIDisplay.h"
#include "platform/nativewin/NativeWindows.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>

namespace nativewin {

void InstallForGuiWindow(std::uintptr_t guiWindow, int width, int height) {
  std::unique_ptr<WindowSystem> system;
  SDL_Window* window = guikit::GUIDisplay::Instance().GetSDLWindow(reinterpret_cast<HWND>(guiWindow));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
#if defined(SDL_VIDEO_DRIVER_X11)
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    const char* display = std::getenv("DISPLAY");
    system = MakeX11WindowSystem(static_cast<unsigned long>(info.info.x11.window), display ? display : "");
  }
#else
  (void)window;
#endif
  if (!system) system.reset(new WindowSystem);
  ParentFrame frame;
  frame.window = Rect{0, 0, width, height};
  frame.clientWidth = width;
  frame.clientHeight = height;
  system->SetDefaultFrame(frame);
  WindowSystem::Install(std::move(system));
}

}  // namespace nativewin
