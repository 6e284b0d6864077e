// Loading shared libraries and looking up their exports (dlopen).
#pragma once

#include <string>

#include "platform/wince/WinTypes.h"

namespace wince {

// Null when the library cannot be loaded; the last error is then set.
HMODULE LoadLibrary(const std::string& path);
// The same, with the library's symbols open to all that is loaded after it,
// as a linked library's are (its own plugins and modules find it).
HMODULE LoadGlobalLibrary(const std::string& path);
void* GetProcAddress(HMODULE module, const char* name);
bool FreeLibrary(HMODULE module);
// The loader's text for the last failure, empty when there is none.
std::string LastLibraryError();

}  // namespace wince
