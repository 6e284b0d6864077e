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

}  // namespace Usermanagement

namespace Usermanagement {

class EnvironmentAbs;

// Header fields of the project file that locate the user sections.
constexpr uint32_t kRecordOffsetAt = 168;
constexpr uint32_t kDynamicPasswordsAt = 172;
constexpr uint32_t kGroupTableAt = 176;

// Starts user management in the runtime process: the project record and
// the group table, the service, the users of the user data file, then the
// dynamic passwords. False when the project's user sections cannot be read.
bool StartUserManagement(EnvironmentAbs& environment);

}  // namespace Usermanagement
