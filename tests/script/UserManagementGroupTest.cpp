// The User Management group against the real user management: log in,
// create a user, change the own password and set another user's, with names
// and passwords taken from tags.
#include "tests/script/ScriptTestSupport.h"

#include "tags/store/ValueManager.h"
#include "tests/fixtures/UserSectionWriter.h"
#include "users/EnvironmentAbs.h"
#include "users/PasswordCipher.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserDataBase.h"
#include "users/UserDataFile.h"
#include "users/UserManagement.h"

#include <sys/stat.h>

namespace ScriptTest {
namespace {

using namespace Usermanagement;

// Gives the user management a project that lives in one directory. Text ids 1 and 2 are the names
// of the two groups set up by the fixture, and the script finds a group by that name. Paths are
// joined without a separator, so dir has to end in a slash.
class UserEnvironment : public EnvironmentAbs {
 public:
  std::string dir;
  std::string GetProjectText(uint32_t id) override { return id == 1 ? "Admin" : id == 2 ? "Operator" : ""; }
  std::string GetBuiltInText(int32_t) override { return std::string(); }
  std::string GetProjectFilePath() override { return dir + "appl/plant.kvp"; }
  std::string GetProjectFolder() override { return dir; }
  std::string GetStorageFolder() override { return dir + "store/"; }
  std::string GetProjectName() override { return "plant"; }
  // A constant day keeps anything counted in days independent of the real clock.
  uint32_t Today() override { return 10000; }
  uint8_t GetCurrentLanguage() override { return 0; }
  uint8_t GetDefaultLanguage() override { return 0; }
  void ChangeLanguage(uint8_t) override {}
  void SetLogoutTimeout(int32_t) override {}
  void ResetInactivityTimers() override {}
  bool ReadTagSync(Value*) override { return true; }
  bool WriteTagSync(Value*) override { return true; }
  void ChangeScreen(uint16_t) override {}
  void RunScript(int16_t) override {}
  bool ServesWebProcesses() override { return false; }
  int32_t GetListSortMode() override { return 1; }
};

// Tags 0 and 1 are the user management's; 10.. the script's texts.
class UserGroup : public ::testing::Test {
 protected:
  // Builds a complete small project before the user management starts: directories, its two tags,
  // the password texts, the project file with the groups and the file with the users.
  // StartUserManagement comes last because it works from all of these.
  void SetUp() override {
    users.dir = h.dir.Path();
    for (const char* sub : {"appl", "data", "store"}) ::mkdir((users.dir + sub).c_str(), 0700);
    ValueManager* values = ValueManager::Instance();
    values->AddBucket(0, 2);
    values->SetValue(0, KPN::Utility::OptionalOwner<Value>::Own(new StringValue(40, DataModel::StrEncoding::Utf8)));
    values->SetValue(1, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<unsigned int>(0)));
    PasswordCipher::SetTexts(PasswordTexts());
    UserSectionWriter section;
    section.currentUserTag = 0;
    section.currentGroupTag = 1;
    // The passwords used by the tests are longer than this, so none of the refusals they expect
    // comes from the length.
    section.minPasswordLength = 3;
    UserGroupSpec admin;
    admin.id = 0;
    admin.number = 10;
    admin.nameTextId = 1;
    admin.rights = 0x1F;
    // The admin group may act on both groups, which lets boss set the password of anna later on.
    admin.actsOn = {0, 1};
    admin.rightsWords = {0xFFFFFFFFu};
    UserGroupSpec oper;
    oper.id = 1;
    oper.number = 20;
    oper.nameTextId = 2;
    oper.rightsWords = {0xFFFFFFFFu};
    section.groups = {admin, oper};
    PwmWriter pwm;
    pwm.users = {{"boss", "secret", 1, 0, 0, 0, 500, 0, {}}, {"anna", "anna1", 1, 0, 0, 0, 500, 1, {}}};
    const std::vector<uint8_t> bytes = section.BuildStandalone();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before anything opens it.
    std::ofstream(users.GetProjectFilePath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    pwm.WriteTo(users.dir + "data/plant.pwm");
    ASSERT_TRUE(StartUserManagement(users));
    // Four text tags, 10 to 13, as many as the longest command, creating a user, takes.
    for (uint32_t id = 10; id < 14; ++id) h.AddString(id, "");
  }
  // These are process-wide objects that the next test sets up again. The service goes first, while
  // the environment it was started with, a member of this fixture, still exists.
  void TearDown() override {
    Service::Shutdown();
    UserDataFile::Instance().Reset();
    ValueManager::Destroy();
  }
  // Text i goes into tag 10 + i, for at most four texts. Tags beyond the given texts keep their
  // old content: after {"anna", "fresh", "fresh"} tag 13 still holds "pass1", which a command with
  // three operands doesn't read.
  void Texts(const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) SetValueFromText(*h.Get(uint32_t(10 + i)), texts[i]);
  }
  // Passes tag ids as plain 32-bit numbers: Command(0, 2) assembles 7, 0, 10, 11. The answer tells
  // how the run went, not whether the command succeeded; a login with a wrong password also gives
  // true.
  bool Command(uint8_t command, unsigned operands) {
    std::vector<AsmOperand> line{U8(7), U8(command)};
    for (unsigned i = 0; i < operands; ++i) line.push_back(U32(10 + i));
    return h.Run({{"", "cmd", line}, {"", "stop", {}}});
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const Message& m : h.log->seen) ids.push_back(m.id);
    return ids;
  }
  bool LoggedIn(const std::string& name) const {
    User* current = UserDataBase::Instance().GetCurrentUser();
    return current && current->name == name;
  }

  Harness h;
  UserEnvironment users;
};

TEST_F(UserGroup, LogInAndChangeTheOwnPassword) {
  Texts({"boss", "wrong"});
  EXPECT_TRUE(Command(0, 2));
  EXPECT_FALSE(LoggedIn("boss"));
  // No user logged in: message 43, even with the right old password.
  Texts({"secret", "better", "better"});
  // Removes what the failed login logged, so that the next check sees the messages of command 3
  // alone.
  h.log->seen.clear();
  EXPECT_TRUE(Command(3, 3));
  EXPECT_EQ(std::vector<int>{43}, Ids());

  Texts({"boss", "secret"});
  EXPECT_TRUE(Command(0, 2));
  EXPECT_TRUE(LoggedIn("boss"));
  Texts({"secret", "better", "Better"});  // the confirmation differs in case only
  h.log->seen.clear();
  EXPECT_TRUE(Command(3, 3));
  EXPECT_EQ(std::vector<int>{42}, Ids());
  Texts({"secret", "better", "better"});
  EXPECT_TRUE(Command(3, 3));
  // Checking the new password against the service proves the change itself, which the command's
  // answer does not.
  EXPECT_NE(nullptr, Service::Instance().CheckCredentials("boss", "better"));
  // The passwords never reach a message text.
  for (const Message& m : h.log->seen) EXPECT_EQ(std::string::npos, m.text.find("better")) << m.text;
}

TEST_F(UserGroup, CreateAUserAndSetAnotherUsersPassword) {
  Texts({"boss", "secret"});
  // Fatal, because the steps below rely on the rights of boss.
  ASSERT_TRUE(Command(0, 2));
  h.log->seen.clear();
  Texts({"carl", "Nobody", "pass1", "pass1"});
  EXPECT_TRUE(Command(2, 4));
  // "Nobody" is not the name of either group, so message 37 is reported. The same call with
  // "Operator" then creates the user.
  EXPECT_EQ(std::vector<int>{37}, Ids());
  Texts({"carl", "Operator", "pass1", "pass1"});
  EXPECT_TRUE(Command(2, 4));
  EXPECT_NE(nullptr, UserDataBase::Instance().FindUser("carl"));
  Texts({"anna", "fresh", "fresh"});
  EXPECT_TRUE(Command(4, 3));
  EXPECT_NE(nullptr, Service::Instance().CheckCredentials("anna", "fresh"));
  Texts({"nobody", "fresh", "fresh"});  // no such user: nothing happens
  h.log->seen.clear();
  EXPECT_TRUE(Command(4, 3));
  EXPECT_TRUE(Ids().empty());
  // A missing tag stops the command; an unknown command byte the run.
  EXPECT_TRUE(h.Run({{"", "cmd", {U8(7), U8(0), U32(10), U32(999)}}, {"", "cmd", {U8(7), U8(1)}}, {"", "stop", {}}}));
  // One error for two bad commands: the missing tag 999 is passed over silently and the run goes
  // on to the unknown command 1, which reports.
  ASSERT_EQ(1u, h.ScriptErrors().size());
  EXPECT_NE(std::string::npos, h.ScriptErrors()[0].find("Group < User Management >  - Command: 1)"));
}

}  // namespace
}  // namespace ScriptTest
