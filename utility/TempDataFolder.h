// Names the per-process temporary folder and the simulator data folder
// under the system's temporary folder. Creating the folder is the owner's
// business.
#pragma once

#include <string>

namespace KPN {
namespace Utility {

struct TempDataFolder {
  // temporary: the per-process folder "KDX_TEMP_<n>/"; otherwise the
  // simulator data folder "KDX_SIMULATOR_DATA/".
  explicit TempDataFolder(bool temporary);

  // Separators are '/', ends with '/'; empty when there is no temporary folder.
  std::string path;
  bool temporary;
};

}  // namespace Utility
}  // namespace KPN
