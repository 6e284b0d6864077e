// The user-management special functions on the generated users: the
// preconditions and messages of each family, the sources of their names,
// the registration of every id as the users step of the table, and the
// keyboard on top that the user dialogs' fields see.
#include "sf/UserDialogKeyboard.h"
#include "sf/UserFunctions.h"
#include "controls/keyboards/Keyboard.h"
#include "screen/ScreenManager.h"
#include "screen/resource/Manager.h"
#include "sf/Factory.h"
#include "sf/Registration.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/screen/ScreenManagerTestSupport.h"
#include "tests/screen/ScreenTestSupport.h"
#include "tests/users/UsersFixture.h"
#include "users/GroupTable.h"
#include "users/User.h"
#include "users/UserDataBase.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Usermanagement;
using UsersTest::kUserTag;
using UsersTest::Users;

const SystemMessage::ID kUserDoesNotExist = SystemMessage::ID(38), kNoActiveUser = SystemMessage::ID(43);

class UserFunctions : public Users {
 protected:
  bool Run(UserFunction::Kind kind, uint16_t id, const SF::Param& first, const SF::Param& second = SF::Param(),
           int16_t value = 0) {
    SF::Completion completion;
    return UserFunction(kind)(id, first, second, nullptr, value, SF::Caller::Script, completion);
  }
  SF::Param Text(const std::string& text) { return SF::Param(0, text); }
  std::vector<int> Ids() const { return messages->ids; }
};

TEST_F(UserFunctions, LoginAsUserNeedsAKnownName) {
  Start();
  // A button takes its name from the text table (none here): no name.
  EXPECT_FALSE(Run(UserFunction::LoginAsUser, 0x0507, Text("anna"), SF::Param(), -1));
  ASSERT_EQ(1u, Ids().size());
  EXPECT_EQ(1, Ids()[0]);
  messages->ids.clear();
  EXPECT_FALSE(Run(UserFunction::LoginAsUser, 0x0507, Text("nobody")));
  EXPECT_EQ(std::vector<int>{kUserDoesNotExist}, Ids());
  messages->ids.clear();
  // A script's text is cut at its first NUL; names fold case.
  EXPECT_TRUE(Run(UserFunction::LoginAsUser, 0x0507, Text(std::string("ANNA\0x", 6))));
  EXPECT_TRUE(Ids().empty());
  EXPECT_EQ("ANNA", Service::Instance().userName);
}

TEST_F(UserFunctions, LoginUserVarReadsNameAndPasswordFromTags) {
  Start();
  ValueManager* values = ValueManager::Instance();
  static_cast<StringValue*>(values->GetValue(kUserTag))->SetText("anna");
  StringValue* password = static_cast<StringValue*>(values->GetValue(UsersTest::kDynamicTag));
  password->SetText("wrong");
  EXPECT_FALSE(Run(UserFunction::LoginUserVar, 0x0540, SF::Param(0, kUserTag), SF::Param(0, UsersTest::kDynamicTag)));
  EXPECT_EQ(nullptr, UserDataBase::Instance().GetCurrentUser());
  password->SetText("anna1");
  EXPECT_TRUE(Run(UserFunction::LoginUserVar, 0x0540, SF::Param(0, kUserTag), SF::Param(0, UsersTest::kDynamicTag)));
  ASSERT_NE(nullptr, UserDataBase::Instance().GetCurrentUser());
  EXPECT_EQ("anna", UserDataBase::Instance().GetCurrentUser()->name);
  // A number that names no tag reads nothing.
  EXPECT_FALSE(Run(UserFunction::LoginUserVar, 0x0540, SF::Param(0, 999u), SF::Param(0, 998u)));
}

TEST_F(UserFunctions, CurrentUserAndRightsAreRequired) {
  Start();
  EXPECT_FALSE(Run(UserFunction::ShowUserGroups, 0x0536, SF::Param()));
  EXPECT_FALSE(Run(UserFunction::ShowGroups, 0x0534, SF::Param()));
  EXPECT_FALSE(Run(UserFunction::LockUser, 0x0530, SF::Param()));
  EXPECT_EQ((std::vector<int>{kNoActiveUser, kNoActiveUser, kNoActiveUser}), Ids());
  messages->ids.clear();
  // anna's group holds no lock right.
  ASSERT_TRUE(Service::Instance().CheckLogin("anna", "anna1"));
  messages->ids.clear();
  EXPECT_TRUE(Run(UserFunction::ShowUserGroups, 0x0536, SF::Param()));
  EXPECT_FALSE(Run(UserFunction::LockUser, 0x0530, SF::Param()));
  EXPECT_EQ(std::vector<int>{59}, Ids());
  messages->ids.clear();
  // Another user's password needs the right on that user's group.
  env.texts[5] = "boss";
  EXPECT_FALSE(Run(UserFunction::ChangePasswordUserX, 0x050A, SF::Param(0, 5u)));
  EXPECT_EQ(std::vector<int>{50}, Ids());
}

TEST_F(UserFunctions, DeletingAndUnlockingGoThroughTheStore) {
  Start();
  EXPECT_FALSE(Run(UserFunction::DeleteUserX, 0x053E, Text("")));
  EXPECT_EQ(std::vector<int>{1}, Ids());
  messages->ids.clear();
  // Nobody is logged in: no right to delete.
  EXPECT_FALSE(Run(UserFunction::DeleteUserX, 0x053E, Text("anna")));
  EXPECT_NE(nullptr, UserDataBase::Instance().FindUser("anna"));
  EXPECT_FALSE(Run(UserFunction::UnlockUserX, 0x0509, SF::Param(0, 77u)));
}

TEST_F(UserFunctions, RefreshLogoutTimeComparesTheGroupNameExactly) {
  Start();
  EXPECT_FALSE(Run(UserFunction::RefreshAutoLogoutTime, 0x050D, Text("admin")));
  EXPECT_EQ(std::vector<int>{1}, Ids());
  messages->ids.clear();
  // A constant logout time is not read again, and says nothing.
  EXPECT_FALSE(Run(UserFunction::RefreshAutoLogoutTime, 0x050D, Text("Admin")));
  EXPECT_TRUE(Ids().empty());
}

TEST(UserFunctionTable, EveryUserIdIsRegisteredByTheUsersStep) {
  SF::SpecialFunctions table{SF::CallerMasks()};
  SF::RegistrationContext context;
  context.table = &table;
  SF::RegisterUserFunctions(context);
  for (uint16_t id :
       {0x0507, 0x0527, 0x0501, 0x050B, 0x052B, 0x0538, 0x0539, 0x0530, 0x0531, 0x050C, 0x052C, 0x0534, 0x0535, 0x0536,
        0x0537, 0x053A, 0x053B, 0x050A, 0x052A, 0x04B5, 0x04B3, 0x04B4, 0x050D, 0x0509, 0x0500, 0x0520, 0x0502, 0x0522,
        0x0503, 0x0523, 0x0504, 0x0524, 0x0505, 0x0525, 0x0506, 0x0526, 0x0508, 0x0528, 0x053E, 0x053F, 0x0540})
    EXPECT_EQ(1u, table.GetCommands().count(id)) << std::hex << id;
  // The wrapper is not registered where it would answer false.
  EXPECT_EQ(0u, table.GetCommands().count(0x0521));
}

TEST(UserDialogKeyboards, TheUserDialogsAreKnownByTheirKeyboardIds) {
  for (uint16_t id : {65104, 65107, 65108, 65110, 65111, 65112, 65113, 65114, 65124, 65125, 65127, 65128})
    EXPECT_TRUE(IsUserDialogKeyboard(id)) << id;
  for (uint16_t id : {65009, 65105, 65200}) EXPECT_FALSE(IsUserDialogKeyboard(id)) << id;
}

TEST(UserDialogKeyboards, TheirHostStillKnowsTheScreenManagersTopKeyboard) {
  // The change-group dialog as the screen manager shows it.
  ScreenTest::TestEnvironment env;
  ScreenTest::TestManagerEnvironment menv;
  ScreenTest::CatchMessages messages;
  Fixtures::ScreenSpec start;
  start.kind = 5;
  start.name = "main";
  env.WriteScreen(1, Fixtures::BuildScreenFile(start));
  Fixtures::ScreenSpec dialog;
  dialog.kind = 27;
  dialog.right = 300, dialog.bottom = 200;
  dialog.name = "group";
  Fixtures::WriteBytes(env.GetKeyboardFilePath(kChangeGroupDialog), Fixtures::BuildScreenFile(dialog));
  // The loaded screens go before the manager that holds them.
  std::unique_ptr<ScreenManager> manager;
  std::unique_ptr<Resource::Manager> resources(new Resource::Manager());
  manager.reset(new ScreenManager(nullptr, 800 << 16, 480 << 16, menv, *resources, 1));
  resources->Setup(
      *manager, env, [] { return uint64_t(1) << 30; }, nullptr, &ScreenTest::TestFactory());
  manager->ShowStartScreen();

  // The user dialogs close through their own host from now on.
  InstallUserDialogCloser();
  DialogKeyboardTarget& target = DialogKeyboardTarget::Instance();
  manager->OpenKeyboard(kChangeGroupDialog, 0, 0, 0, true, 0, 0, &target, target.GetKeyboardValue(), 0, nullptr, 0, 0,
                        0);
  ASSERT_NE(nullptr, manager->GetTopKeyboard());
  ASSERT_EQ(manager->GetTopKeyboard(), KPN::Controls::Keyboard::TopKeyboard());
  EXPECT_EQ(kChangeGroupDialog, KPN::Controls::Keyboard::TopKeyboard()->GetEffectiveKeyboardId());
  manager->CloseAllPopups();
  EXPECT_EQ(nullptr, KPN::Controls::Keyboard::TopKeyboard());
}

}  // namespace
