#include "utility/SharedLibrary.h"

#include "platform/wince/Library.h"
#include "platform/wince/Process.h"

namespace KPN {
namespace Utility {

SharedLibrary::SharedLibrary(const std::string& path) : path_(path), module_(nullptr) {
  if (!path_.empty()) module_ = wince::LoadLibrary(wince::ProgramPath(path_));
}

SharedLibrary::SharedLibrary(const char* path) : SharedLibrary(std::string(path ? path : "")) {}

SharedLibrary::~SharedLibrary() {
  if (module_) wince::FreeLibrary(module_);
}

void* SharedLibrary::GetSymbol(const std::string& name) const { return GetSymbol(name.c_str()); }

void* SharedLibrary::GetSymbol(const char* name) const {
  if (!module_ || !name || !*name) return nullptr;
  return wince::GetProcAddress(module_, name);
}

}  // namespace Utility
}  // namespace KPN
