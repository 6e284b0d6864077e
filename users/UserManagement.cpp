/*
 * Gives access to the replaceable user management object and loads the project's user sections at
 * start. The header's offsets lead to the project record, the group table and the dynamic
 * passwords, which are read in that order with the users loaded before the passwords.
 */
#include "users/UserManagement.h"

#include "utility/InstalledOrBuiltIn.h"

namespace Usermanagement {

namespace {

typedef KPN::Utility::InstalledOrBuiltIn<UserManagementAbs, UserManagementNull> Installed;

}  // namespace

UserManagementAbs& GetUserManagement() { return Installed::Get(); }

void InstallUserManagement(UserManagementAbs* management) { Installed::Install(management); }

}  // namespace Usermanagement

#include "users/ByteReader.h"
#include "utility/ByteOrder.h"
#include "users/EnvironmentAbs.h"
#include "users/GroupTable.h"
#include "users/Service.h"
#include "users/UserDataBase.h"

#include <fstream>

namespace Usermanagement {

using KPN::Utility::ReadLe32;

bool StartUserManagement(EnvironmentAbs& environment) {
  std::ifstream in(environment.GetProjectFilePath(), std::ios::binary);
  std::vector<uint8_t> header;
  // The header must reach to the end of the last offset used: 176 + 4 = 180 bytes.
  if (!in || !ReadBytes(in, header, kGroupTableAt + 4)) return false;
  Service& service = Service::Instance();
  // The group names are project texts: the service knows the environment first.
  service.Init(environment);
  if (!service.ReadProjectRecord(in, ReadLe32(&header[kRecordOffsetAt])) ||
      !GroupTable::Instance().Read(in, ReadLe32(&header[kGroupTableAt])))
    return false;
  service.Init(environment);
  UserDataBase& users = UserDataBase::Instance();
  // Users come after the groups, because loading looks up each user's group in the table.
  users.LoadUsers();
  if (GroupTable::Instance().GetGroupCount() != 0)
    users.ReadDynamicPasswords(in, ReadLe32(&header[kDynamicPasswordsAt]));
  return true;
}

}  // namespace Usermanagement
