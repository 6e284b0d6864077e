// A dynamic library loaded by path for as long as the object lives.
#pragma once

#include <string>

#include "platform/wince/WinTypes.h"

namespace KPN {
namespace Utility {

class SharedLibrary {
 public:
  // Loads the library unless the path is empty; IsLoaded tells the outcome.
  explicit SharedLibrary(const std::string& path);
  explicit SharedLibrary(const char* path);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool IsLoaded() const { return m_module != nullptr; }
  const std::string& GetPath() const { return m_path; }

  // Address of an export; null for an empty name or an unloaded library.
  void* GetSymbol(const std::string& name) const;
  void* GetSymbol(const char* name) const;

 private:
  std::string m_path;
  HMODULE m_module;
};

}  // namespace Utility
}  // namespace KPN
