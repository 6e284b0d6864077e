#pragma once
// The media libraries that are opened on first use, not linked (GStreamer
// for the video player, WebKitGTK for the HTML viewer): each failure is
// logged with what the panel then goes without.

#include "utility/Log.h"

#include <dlfcn.h>

namespace KPN {
namespace Controls {

struct OpenedLibrary {
  const char* channel;   // the log channel
  const char* name;      // the library's name in the log ("GStreamer")
  const char* without;   // what goes missing ("no videos")
  kq::Logger::Log::Level_t level;

  // Global, as a linked library would be: the library's own plugins and
  // modules find it. Null, with the reason logged, when it cannot be opened.
  void* Open(const char* file) const {
    void* library = dlopen(file, RTLD_NOW | RTLD_GLOBAL);
    if (!library) {
      const char* why = dlerror();
      KPN_LOG(level, channel) << name << " cannot be opened (" << (why ? why : file) << "): " << without << "\n";
    }
    return library;
  }

  // False, with the function's name logged, when the library lacks it.
  template <typename Function>
  bool Find(void* library, Function& function, const char* symbol) const {
    function = reinterpret_cast<Function>(dlsym(library, symbol));
    if (function) return true;
    KPN_LOG(level, channel) << name << " lacks " << symbol << ": " << without << "\n";
    return false;
  }
};

}  // namespace Controls
}  // namespace KPN
