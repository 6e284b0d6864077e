#include "controls/windows/RuntimeDataDirectory.h"
#include "platform/wince/HostFiles.h"

#include "utility/Log.h"

#include <cerrno>
#include <cstring>

namespace KPN {
namespace Controls {

RuntimeDataDirectory::RuntimeDataDirectory(bool flag, const std::string& path)
    : path_(path), flag_(flag), temp_(true) {
    if (path_.empty()) return;
    // Private to the runtime's user, as the temporary folders are.
    if (!wince::MakeHostFolder(path_, 0700)) {
        const std::string why = wince::HostErrorText();
        KPN_LOG(kq::Logger::Log::Warning, "Application")
            << "Cannot create the runtime data directory " << path_ << ": " << why << "\n";
    }
    exists_ = wince::IsHostDirectory(path_);
}

}  // namespace Controls
}  // namespace KPN
