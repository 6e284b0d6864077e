#include "render/RunnerGUIServices.h"

#include <sys/stat.h>

namespace Ux {

bool RunnerGUIServices::FileExists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace Ux
