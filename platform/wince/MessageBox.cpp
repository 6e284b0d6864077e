#include "platform/wince/MessageBox.h"

#include "platform/wince/DisplayLoss.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace wince {
namespace {

// SDL is loaded when a box is first shown, so that programs without a
// display never need it.
typedef int (*ShowSimpleMessageBoxFn)(uint32_t flags, const char* title, const char* message, void* window);

constexpr uint32_t kSdlError = 0x10;
constexpr uint32_t kSdlWarning = 0x20;
constexpr uint32_t kSdlInformation = 0x40;

ShowSimpleMessageBoxFn LoadSdlMessageBox() {
  static std::once_flag once;
  static ShowSimpleMessageBoxFn show = nullptr;
  std::call_once(once, [] {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (sdl) show = reinterpret_cast<ShowSimpleMessageBoxFn>(dlsym(sdl, "SDL_ShowSimpleMessageBox"));
  });
  return show;
}

bool NonEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

uint32_t SdlFlags(UINT style) {
  switch (style & 0xF0) {
    case MB_ICONHAND: return kSdlError;
    case MB_ICONEXCLAMATION: return kSdlWarning;
    case MB_ICONASTERISK: return kSdlInformation;
    default: return 0;
  }
}

}  // namespace

bool HasDisplay() {
  if (IsDisplayLost()) return false;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
  return NonEmpty("DISPLAY") || NonEmpty("WAYLAND_DISPLAY");
}

bool ShowMessageBox(const std::string& caption, const std::string& text, UINT style) {
  if (HasDisplay()) {
    if (ShowSimpleMessageBoxFn show = LoadSdlMessageBox()) {
      if (show(SdlFlags(style), caption.c_str(), text.c_str(), nullptr) == 0) return true;
    }
  }
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  return false;
}

}  // namespace wince
