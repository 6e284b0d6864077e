#include "users/UserManagement.h"

#include <atomic>

namespace Usermanagement {

namespace {

std::atomic<UserManagementAbs*> g_installed{nullptr};

} // namespace

UserManagementAbs& GetUserManagement() {
    static UserManagementNull builtIn;
    UserManagementAbs* installed = g_installed.load();
    return installed ? *installed : builtIn;
}

void InstallUserManagement(UserManagementAbs* management) { g_installed.store(management); }

} // namespace Usermanagement
