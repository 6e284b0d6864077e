#include "platform/wince/Library.h"

#include <dlfcn.h>

#include "platform/wince/LastError.h"

namespace wince {
namespace {
// dlerror keeps one text per thread; the last failure is kept here too so
// that it can be read after other loader calls.
thread_local std::string t_lastError;

void NoteFailure() {
  const char* text = dlerror();
  t_lastError = text ? text : "";
}

HMODULE Load(const std::string& path, int scope) {
  if (path.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* module = dlopen(path.c_str(), RTLD_NOW | scope);
  if (!module) {
    NoteFailure();
    SetLastError(ERROR_FILE_NOT_FOUND);
  }
  return module;
}
}  // namespace

HMODULE LoadLibrary(const std::string& path) { return Load(path, RTLD_LOCAL); }

HMODULE LoadGlobalLibrary(const std::string& path) { return Load(path, RTLD_GLOBAL); }

void* GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  dlerror();
  void* symbol = dlsym(module, name);
  if (!symbol) {
    NoteFailure();
    SetLastError(ERROR_NOT_SUPPORTED);
  }
  return symbol;
}

bool FreeLibrary(HMODULE module) {
  if (!module) return false;
  if (dlclose(module) != 0) {
    NoteFailure();
    return false;
  }
  return true;
}

std::string LastLibraryError() { return t_lastError; }

}  // namespace wince
