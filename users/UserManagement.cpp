#include "users/UserManagement.h"

#include "utility/InstalledOrBuiltIn.h"

namespace Usermanagement {

namespace {

typedef KPN::Utility::InstalledOrBuiltIn<UserManagementAbs, UserManagementNull> Installed;

} // namespace

UserManagementAbs& GetUserManagement() { return Installed::Get(); }

void InstallUserManagement(UserManagementAbs* management) { Installed::Install(management); }

} // namespace Usermanagement
