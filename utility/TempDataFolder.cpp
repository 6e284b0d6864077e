#include "utility/TempDataFolder.h"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "utility/FileFunctions.h"
#include "utility/Process.h"

namespace KPN {
namespace Utility {

TempDataFolder::TempDataFolder(bool temp) : temporary(temp) {
  try {
    path = GetTempDirectory();
  } catch (const std::runtime_error&) {
    path.clear();
  }
  if (path.empty()) return;
  if (path.back() != '/' && path.back() != '\\') path += '/';
  if (temporary) {
    path += "KDX_TEMP_";
    // The process id keeps the folders of processes running side by side
    // apart, as the module handle did on the panel.
    if (!GetExecutablePath().empty()) path += std::to_string(static_cast<unsigned long>(getpid()));
    path += "/";
  } else {
    path += "KDX_SIMULATOR_DATA/";
  }
  std::replace(path.begin(), path.end(), '\\', '/');
}

}  // namespace Utility
}  // namespace KPN
