// libFuzzer target for the user data file (".pwm"): the input is the file
// delivered with a project of three groups; user management starts on it as
// the runtime does (the file moves into the storage folder and every user
// is read), then a login, a password change, a lock, a new user and a
// deletion are written into it. Every outcome but a crash, a leak or an
// undefined operation is fine.
#include "tests/fuzz/support/FuzzFiles.h"
#include "tests/users/UsersProject.h"
#include "users/GroupTable.h"
#include "users/PasswordCipher.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserDataBase.h"
#include "users/UserDataFile.h"
#include "users/UserManagement.h"
#include "utility/PathFunctions.h"
#include "utility/ShutDownError.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace Usermanagement;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSupport::Silence();
  static UsersTest::TestEnvironment* env = [] {
    auto* e = new UsersTest::TestEnvironment();
    e->dir = FuzzSupport::ScratchDir();
    e->texts = {{1, "Admin"}, {2, "Operator"}, {3, "Guest"}};
    for (const char* folder : {"appl", "data", "store"}) KPN::Utility::CreatePath(e->dir + folder);
    UsersTest::Write(e->GetProjectFilePath(), UsersTest::ThreeGroups().BuildStandalone());
    PasswordCipher::SetTexts(PasswordTexts());
    return e;
  }();
  UsersTest::AddUserTags();
  FuzzSupport::WriteInput("data/plant.pwm", data, size);
  try {
    if (StartUserManagement(*env)) {
      UserDataBase& users = UserDataBase::Instance();
      Service::Instance().CheckLogin("boss", "secret");
      if (User* anna = users.FindUser("anna")) {
        users.ChangePassword(*anna, "fresh1", true);
        users.LockUser(anna, true, false);
        if (Group* group = GroupTable::Instance().GetGroup(2)) users.ChangeGroup(*anna, *group, true, false);
      }
      users.CreateUser("carl", "pw1", GroupTable::Instance().GetGroup(1), nullptr, false);
      users.DeleteUser("newbie", true, false);
      users.DeleteUser("boss", true, false);
    }
  } catch (const ShutDownError&) {
  }
  Service::Shutdown();
  UserDataFile::Instance().Reset();
  ValueManager::Destroy();
  return 0;
}
