// User management as the boot starts it: the process's user database and
// group table are read from the project file once the project is loaded.
#pragma once

#include <cstdint>

class ProjectAbs;

namespace Usermanagement {

class UserManagementAbs {
public:
    virtual ~UserManagementAbs() {}
    // Reads the users and groups of the project; userTable is the project
    // header's reference to them. False when they cannot be read.
    virtual bool Initialize(ProjectAbs& project, uint32_t userTable) = 0;
};

// Until users are built: nobody to read, every start succeeds.
class UserManagementNull : public UserManagementAbs {
public:
    bool Initialize(ProjectAbs&, uint32_t) override { return true; }
};

// The process's user management, made on first use; Install replaces it
// (null returns to the built-in one).
UserManagementAbs& GetUserManagement();
void InstallUserManagement(UserManagementAbs* management);

} // namespace Usermanagement
