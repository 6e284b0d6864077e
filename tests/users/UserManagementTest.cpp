// User management on a generated project section and user data file: the
// password blocks, login with bad-login counting and lock-out, ageing,
// the rights tags, creation checks, the user data file's bytes.
#include "users/EnvironmentAbs.h"
#include "users/GroupTable.h"
#include "users/LoginChecker.h"
#include "users/NameList.h"
#include "users/PasswordCipher.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserDataBase.h"
#include "users/UserDataFile.h"
#include "users/UserManagement.h"

#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/UserSectionWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

namespace {

using namespace Usermanagement;

std::vector<uint8_t> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Records the numbers of the messages raised.
class Messages : public SystemMessage::Observer {
public:
    std::vector<int> ids;
    void Notify(SystemMessage::ID id, const std::string&, SystemMessage::Level, SystemMessage::Action) override
    {
        ids.push_back(id);
    }
};

class TestEnvironment : public EnvironmentAbs {
public:
    std::string dir;
    uint32_t today = 10000;
    std::map<uint32_t, std::string> texts;
    int32_t logoutMs = -1;
    std::vector<uint16_t> screens;
    std::string GetProjectText(uint32_t id) override { return texts[id]; }
    std::string GetBuiltInText(int32_t) override { return std::string(); }
    std::string GetProjectFilePath() override { return dir + "appl/plant.kvp"; }
    std::string GetProjectFolder() override { return dir; }
    std::string GetStorageFolder() override { return dir + "store/"; }
    std::string GetProjectName() override { return "plant"; }
    uint32_t Today() override { return today; }
    uint8_t GetCurrentLanguage() override { return 0; }
    uint8_t GetDefaultLanguage() override { return 0; }
    void ChangeLanguage(uint8_t) override {}
    void SetLogoutTimeout(int32_t ms) override { logoutMs = ms; }
    void ResetInactivityTimers() override {}
    bool ReadTagSync(Value*) override { return true; }
    bool WriteTagSync(Value*) override { return true; }
    void ChangeScreen(uint16_t screen) override { screens.push_back(screen); }
    void RunScript(int16_t) override {}
    bool ServesWebProcesses() override { return false; }
    int32_t GetListSortMode() override { return 1; }
};

// Tag ids of the test project's user tags.
constexpr uint32_t kUserTag = 0, kGroupTag = 1, kRightsTag = 2, kDynamicTag = 34;

class Users : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.dir = tmp.Path();
        ::mkdir((env.dir + "appl").c_str(), 0700);
        ::mkdir((env.dir + "data").c_str(), 0700);
        ::mkdir((env.dir + "store").c_str(), 0700);
        env.texts = {{1, "Admin"}, {2, "Operator"}, {3, "Guest"}};
        ValueManager* values = ValueManager::Instance();
        values->AddBucket(0, 40);
        values->SetValue(kUserTag, KPN::Utility::OptionalOwner<Value>::Own(new StringValue(40, DataModel::StrEncoding::Type(0))));
        values->SetValue(kGroupTag, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<unsigned int>(0)));
        for (uint32_t i = 0; i < 32; ++i)
            values->SetValue(kRightsTag + i, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<bool>(false)));
        values->SetValue(kDynamicTag, KPN::Utility::OptionalOwner<Value>::Own(new StringValue(40, DataModel::StrEncoding::Type(0))));
        messages.reset(new Messages);
        SystemMessage::RegisterObserver(messages);
        PasswordCipher::SetTexts(PasswordTexts());

        section.currentUserTag = kUserTag;
        section.currentGroupTag = kGroupTag;
        section.loggedOutGroup = 99;
        section.logoutScreen = 7;
        section.minPasswordLength = 3;
        for (uint32_t i = 0; i < 32; ++i)
            section.rightsTags.push_back(kRightsTag + i);
        section.polarity = 0;
        Fixtures::UserGroupSpec admin;
        admin.id = 0; admin.number = 10; admin.nameTextId = 1; admin.rights = 0x1F;
        admin.actsOn = {0, 1, 2};
        admin.rightsWords = {0xFFFFFFFEu};
        admin.parameterFlags[0] = 1; admin.parameterValues[0] = 300;
        Fixtures::UserGroupSpec oper;
        oper.id = 1; oper.number = 20; oper.nameTextId = 2;
        oper.parameterFlags[1] = 1; oper.parameterValues[1] = 30;
        oper.parameterFlags[2] = 1; oper.parameterValues[2] = 3;
        oper.rightsWords = {0xFFFFFFFFu};
        Fixtures::UserGroupSpec guest;
        guest.id = 2; guest.number = 30; guest.nameTextId = 3;
        guest.parameterFlags[3] = 1;
        section.groups = {admin, oper, guest};
        section.dynamicPasswords = {{2, kDynamicTag}};

        pwm.users = {{"boss", "secret", 1, 0, 0, 0, 500, 0, {}},
                     {"anna", "anna1", 1, 0, 0, 0, 0, 1, {"old1"}},
                     {"dyn", "", 1, 0x0001, 0, 0, 500, 1, {}},
                     {"newbie", "start", 1, 0, 0, 0, 0, 2, {}}};
    }
    void TearDown() override
    {
        Service::Shutdown();
        UserDataFile::Instance().Reset();
        SystemMessage::ClearObservers();
        ValueManager::Destroy();
    }
    void Start()
    {
        Write(env.GetProjectFilePath(), section.BuildStandalone());
        pwm.WriteTo(env.dir + "data/plant.pwm");
        ASSERT_TRUE(StartUserManagement(env));
        messages->ids.clear();
    }
    Value* Tag(uint32_t id) { return ValueManager::Instance()->GetValue(id); }
    std::string Stored() { return env.dir + "store/plant.pwm"; }

    Fixtures::TempDir tmp;
    TestEnvironment env;
    boost::shared_ptr<Messages> messages;
    Fixtures::UserSectionWriter section;
    Fixtures::PwmWriter pwm;
};

TEST(PasswordBlock, EqualsOpenSslBlowfishOnLittleEndianWords)
{
    PasswordCipher::SetTexts(PasswordTexts());
    for (const std::string& password : std::vector<std::string>{"", "secret", "Grüße", std::string(27, 'x')}) {
        PasswordBlock block;
        ASSERT_TRUE(PasswordCipher::Encipher(1, password, block)) << password;
        const auto expected = Fixtures::PasswordBlockOf("Delta-Rm71-53&=6", password);
        EXPECT_TRUE(std::equal(block.begin(), block.end(), expected.begin())) << password;
    }
    PasswordBlock block;
    EXPECT_FALSE(PasswordCipher::Encipher(1, std::string(28, 'x'), block));
    // The first text has no default: encoding 0 enciphers nothing until set.
    EXPECT_FALSE(PasswordCipher::Encipher(0, "secret", block));
    EXPECT_FALSE(PasswordCipher::Encipher(2, "secret", block));
    PasswordBlock a, b;
    PasswordCipher::Encipher(1, "Secret", a);
    PasswordCipher::Encipher(1, "secret", b);
    EXPECT_FALSE(PasswordCipher::CompareBlocks(a, b));
}

TEST_F(Users, StartLoadsUsersAndMovesTheDeliveredFileIntoPlacePrivately)
{
    Start();
    EXPECT_EQ(4u, UserDataBase::Instance().GetUserCount());
    EXPECT_NE(0, ::access((env.dir + "data/plant.pwm").c_str(), F_OK));
    struct stat st;
    ASSERT_EQ(0, ::stat(Stored().c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    EXPECT_EQ("", static_cast<StringValue*>(Tag(kUserTag))->GetText());
    EXPECT_EQ(99u, Tag(kGroupTag)->GetUInt32());
    ASSERT_NE(nullptr, UserDataBase::Instance().FindUser("DYN"));
    EXPECT_EQ(Tag(kDynamicTag), UserDataBase::Instance().FindUser("dyn")->dynamicTag);
}

TEST_F(Users, ThreeWrongPasswordsLockTheUser)
{
    Start();
    Service& service = Service::Instance();
    EXPECT_FALSE(service.CheckLogin("anna", "wrong"));
    EXPECT_FALSE(service.CheckLogin("anna", "wrong"));
    EXPECT_FALSE(service.CheckLogin("ANNA", "wrong"));
    EXPECT_FALSE(service.CheckLogin("anna", "anna1"));
    EXPECT_EQ((std::vector<int>{30, 30, 30, 35, 44}), messages->ids);
    EXPECT_EQ(3, Bytes(Stored())[48 + 152 + 7]);
    EXPECT_EQ(0x08, Bytes(Stored())[48 + 152 + 4]);
}

TEST_F(Users, RightLoginSetsTheUserTagsAndLogoutClearsThem)
{
    Start();
    Service& service = Service::Instance();
    ASSERT_TRUE(service.CheckLogin("BOSS", "secret"));
    EXPECT_EQ("boss", static_cast<StringValue*>(Tag(kUserTag))->GetText());
    EXPECT_EQ(10u, Tag(kGroupTag)->GetUInt32());
    // Stored 0xFFFFFFFE with polarity clear: tag 0 on, tags 1 to 31 off.
    EXPECT_TRUE(Tag(kRightsTag)->GetBool());
    for (uint32_t i = 1; i < 32; ++i)
        EXPECT_FALSE(Tag(kRightsTag + i)->GetBool()) << i;
    EXPECT_EQ(300000, env.logoutMs);
    ASSERT_TRUE(service.Logout(false, false));
    EXPECT_EQ("", static_cast<StringValue*>(Tag(kUserTag))->GetText());
    EXPECT_EQ(99u, Tag(kGroupTag)->GetUInt32());
    EXPECT_FALSE(Tag(kRightsTag)->GetBool());
    EXPECT_EQ(std::vector<uint16_t>{7}, env.screens);
}

TEST_F(Users, EmptyPasswordAndEmptyDynamicTagNeverLogIn)
{
    Start();
    EXPECT_FALSE(Service::Instance().CheckLogin("boss", ""));
    EXPECT_FALSE(Service::Instance().CheckLogin("dyn", ""));
    static_cast<StringValue*>(Tag(kDynamicTag))->SetText("plc-pw");
    EXPECT_TRUE(Service::Instance().CheckLogin("dyn", "plc-pw"));
}

TEST_F(Users, AgeingExpiresAfterThePeriodAndFirstLoginStoresToday)
{
    Start();
    User* anna = UserDataBase::Instance().FindUser("anna");
    anna->ageingDay = env.today - 29;
    EXPECT_FALSE(IsPasswordChangeRequired(anna));
    anna->ageingDay = env.today - 30;
    EXPECT_TRUE(IsPasswordChangeRequired(anna));
    EXPECT_EQ(std::vector<int>{34}, messages->ids);
    anna->ageingDay = 0;
    ASSERT_TRUE(Service::Instance().CheckLogin("anna", "anna1"));
    EXPECT_EQ(env.today, anna->ageingDay);
    const std::vector<uint8_t> file = Bytes(Stored());
    EXPECT_EQ(env.today, uint32_t(file[48 + 152 + 48] | file[48 + 152 + 49] << 8));
    // A group with the first-login parameter forces a change.
    EXPECT_TRUE(IsPasswordChangeRequired(UserDataBase::Instance().FindUser("newbie")));
}

TEST_F(Users, CreationChecksRunInOrder)
{
    Start();
    UserDataBase& users = UserDataBase::Instance();
    Group* oper = GroupTable::Instance().GetGroup(1);
    EXPECT_FALSE(users.CreateUser("", "pw1", oper, nullptr, true));
    EXPECT_FALSE(users.CreateUser("x", "", oper, nullptr, true));
    EXPECT_FALSE(users.CreateUser("x", "pw1", oper, nullptr, true));  // nobody logged in
    ASSERT_TRUE(Service::Instance().CheckLogin("boss", "secret"));
    messages->ids.clear();
    EXPECT_FALSE(users.CreateUser("Anna", "pw1", oper, nullptr, true));
    EXPECT_FALSE(users.CreateUser("9x", "pw1", oper, nullptr, true));
    EXPECT_FALSE(users.CreateUser("x", "p", oper, nullptr, true));
    EXPECT_FALSE(users.CreateUser(std::string(21, 'x'), "pw1", oper, nullptr, true));
    EXPECT_FALSE(users.CreateUser("x", std::string(28, 'p'), oper, nullptr, true));
    EXPECT_EQ((std::vector<int>{39, 1, 45, 1, 1}), messages->ids);
    ASSERT_TRUE(users.CreateUser("carl", "pw1", oper, nullptr, true));
    EXPECT_EQ(4u, users.FindUser("carl")->id);
    ASSERT_EQ(5u, UserDataFile::Instance().GetCount());
}

TEST_F(Users, UserLimitIsAtLeastTheMaximum)
{
    pwm.maxUsers = 3;
    Start();
    ASSERT_TRUE(Service::Instance().CheckLogin("boss", "secret"));
    messages->ids.clear();
    EXPECT_FALSE(UserDataBase::Instance().CreateUser("carl", "pw1", GroupTable::Instance().GetGroup(1), nullptr, true));
    EXPECT_EQ(std::vector<int>{36}, messages->ids);
}

TEST_F(Users, EntryBytesAndDeletionRenumber)
{
    Start();
    const std::vector<uint8_t> before = Bytes(Stored());
    ASSERT_EQ(48u + 4 * 152, before.size());
    // Group 1 in one group word, the name "anna" as UTF-16LE.
    EXPECT_EQ((std::vector<uint8_t>{0x02, 0, 0, 0}), std::vector<uint8_t>(before.begin() + 48 + 152 + 148, before.begin() + 48 + 2 * 152));
    EXPECT_EQ((std::vector<uint8_t>{'a', 0, 'n', 0, 'n', 0, 'a', 0, 0, 0}), std::vector<uint8_t>(before.begin() + 48 + 152 + 8, before.begin() + 48 + 152 + 18));
    ASSERT_TRUE(Service::Instance().CheckLogin("boss", "secret"));
    ASSERT_TRUE(UserDataBase::Instance().DeleteUser("anna", false, true));
    const std::vector<uint8_t> after = Bytes(Stored());
    ASSERT_EQ(48u + 3 * 152, after.size());
    EXPECT_EQ(3, after[36]);
    EXPECT_EQ(3, after[44]);
    EXPECT_EQ(1u, UserDataBase::Instance().FindUser("dyn")->id);
    EXPECT_EQ(2u, UserDataBase::Instance().FindUser("newbie")->id);
    EXPECT_EQ(1, after[48 + 152]);
    EXPECT_EQ(2, after[48 + 2 * 152]);
    // The dynamic password section follows the new id, in place.
    const std::vector<uint8_t> project = Bytes(env.GetProjectFilePath());
    const std::vector<uint8_t> original = section.BuildStandalone();
    ASSERT_EQ(original.size(), project.size());
    const uint32_t at = original[172] | original[173] << 8;
    EXPECT_EQ(1, project[at + 4]);
    for (std::size_t i = 0; i < project.size(); ++i) {
        if (i != at + 4) {
            EXPECT_EQ(original[i], project[i]) << i;
        }
    }
    // Deleting the last user renumbers nothing.
    ASSERT_TRUE(UserDataBase::Instance().DeleteUser("newbie", false, true));
    EXPECT_EQ(1u, UserDataBase::Instance().FindUser("dyn")->id);
    EXPECT_EQ(48u + 2 * 152, Bytes(Stored()).size());
}

TEST_F(Users, ChangingThePasswordChecksHistoryAndSurvivesARestart)
{
    Start();
    ASSERT_TRUE(Service::Instance().CheckLogin("anna", "anna1"));
    UserDataBase& users = UserDataBase::Instance();
    users.newPassword = users.confirmation = "old1";
    EXPECT_FALSE(users.ChangeOwnPasswordFromDialog());
    EXPECT_EQ(std::vector<int>{41}, std::vector<int>(messages->ids.end() - 1, messages->ids.end()));
    EXPECT_TRUE(users.newPassword.empty());
    users.newPassword = users.confirmation = "fresh";
    ASSERT_TRUE(users.ChangeOwnPasswordFromDialog());
    Service::Shutdown();
    UserDataFile::Instance().Reset();
    ASSERT_TRUE(StartUserManagement(env));
    EXPECT_FALSE(Service::Instance().CheckLogin("anna", "anna1"));
    EXPECT_TRUE(Service::Instance().CheckLogin("anna", "fresh"));
    EXPECT_EQ(1u, UserDataBase::Instance().FindUser("anna")->id);
}

TEST_F(Users, OwnPasswordWithoutALoggedInUserIsRefused)
{
    Start();
    Service::Instance().userName = "boss";
    UserDataBase::Instance().newPassword = UserDataBase::Instance().confirmation = "other";
    EXPECT_FALSE(UserDataBase::Instance().ChangeOwnPasswordFromDialog());
    EXPECT_EQ(std::vector<int>{43}, messages->ids);
}

TEST(NameListSort, FoldsCaseAndPutsPrefixesFirst)
{
    NameList ascending(1), descending(0), unsorted(-1);
    for (const char* name : {"carol", "anna", "Bob", "Ann", "alice"}) {
        ascending.Add(name);
        descending.Add(name);
        unsorted.Add(name);
    }
    ascending.Sort();
    descending.Sort();
    unsorted.Sort();
    EXPECT_EQ("alice", ascending.At(0));
    EXPECT_EQ("Ann", ascending.At(1));
    EXPECT_EQ("anna", ascending.At(2));
    EXPECT_EQ("carol", descending.At(0));
    EXPECT_EQ("carol", unsorted.At(0));
    EXPECT_EQ("", ascending.At(5));
    EXPECT_EQ("", ascending.At(-1));
}

} // namespace
