#include "controls/windows/RuntimeDataDirectory.h"

#include "utility/Log.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace KPN {
namespace Controls {

RuntimeDataDirectory::RuntimeDataDirectory(bool flag, const std::string& path)
    : path_(path), flag_(flag), temp_(true) {
    if (path_.empty()) return;
    // Private to the runtime's user, as the temporary folders are.
    if (mkdir(path_.c_str(), 0700) != 0 && errno != EEXIST) {
        KPN_LOG(kq::Logger::Log::Warning, "Application")
            << "Cannot create the runtime data directory " << path_ << ": " << std::strerror(errno) << "\n";
    }
    struct stat info;
    exists_ = stat(path_.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace Controls
}  // namespace KPN
