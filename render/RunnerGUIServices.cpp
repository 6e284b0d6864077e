#include "render/RunnerGUIServices.h"

#include <sys/stat.h>

namespace Ux {

namespace {

// Nothing to log out, no screen saver, no touch to lock.
class NoInactivityActions : public KPN::Utility::InactivityActionsAbs {
public:
    void PostLogout() override {}
    void PostScreenSaverStart() override {}
    void PostScreenSaverStop() override {}
    void PostTouchLock() override {}
    uint32_t GetLogoutSeconds() override { return 0; }
    bool HasScreenSaver() override { return false; }
};

} // namespace

bool RunnerGUIServices::FileExists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

KPN::Utility::InactivityActionsAbs& RunnerGUIServices::GetInactivityActions() {
    static NoInactivityActions none;
    return none;
}

} // namespace Ux
