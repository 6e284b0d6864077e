/*
 * Loads a library in the constructor and frees it in the destructor, so addresses from GetSymbol
 * must not be used after the object is gone.
 */
#include "utility/SharedLibrary.h"

#include "platform/wince/Library.h"
#include "platform/wince/Process.h"

namespace KPN {
namespace Utility {

SharedLibrary::SharedLibrary(const std::string& path) : m_path(path), m_module(nullptr) {
  if (!m_path.empty()) m_module = wince::LoadLibrary(wince::ProgramPath(m_path));
}

// A null path becomes an empty one, which loads nothing.
SharedLibrary::SharedLibrary(const char* path) : SharedLibrary(std::string(path ? path : "")) {}

SharedLibrary::~SharedLibrary() {
  if (m_module) wince::FreeLibrary(m_module);
}

void* SharedLibrary::GetSymbol(const std::string& name) const { return GetSymbol(name.c_str()); }

void* SharedLibrary::GetSymbol(const char* name) const {
  if (!m_module || !name || !*name) return nullptr;
  return wince::GetProcAddress(m_module, name);
}

}  // namespace Utility
}  // namespace KPN
