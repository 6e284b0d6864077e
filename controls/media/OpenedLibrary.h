#pragma once
// The media libraries that are opened on first use, not linked (GStreamer
// for the video player, WebKitGTK for the HTML viewer): each failure is
// logged with what the panel then goes without.

#include "platform/wince/Library.h"
#include "utility/Log.h"

#include <string>

namespace KPN {
namespace Controls {

struct OpenedLibrary {
  const char* channel;  // the log channel
  const char* name;     // the library's name in the log ("GStreamer")
  const char* without;  // what goes missing ("no videos")
  kq::Logger::Log::Level_t level;

  // Global, as a linked library would be: the library's own plugins and
  // modules find it. Null, with the reason logged, when it cannot be opened.
  void* Open(const char* file) const {
    void* library = wince::LoadGlobalLibrary(file);
    if (!library) {
      const std::string why = wince::LastLibraryError();
      KPN_LOG(level, channel) << name << " cannot be opened (" << (why.empty() ? file : why.c_str()) << "): " << without
                              << "\n";
    }
    return library;
  }

  // False, with the function's name logged, when the library lacks it.
  template <typename Function>
  bool Find(void* library, Function& function, const char* symbol) const {
    function = reinterpret_cast<Function>(wince::GetProcAddress(library, symbol));
    if (function) return true;
    KPN_LOG(level, channel) << name << " lacks " << symbol << ": " << without << "\n";
    return false;
  }
};

}  // namespace Controls
}  // namespace KPN
