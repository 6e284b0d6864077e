// User management on a generated project section and user data file: the
// password blocks, login with bad-login counting and lock-out, ageing,
// the rights tags, creation checks, the user data file's bytes.
#include "tests/users/UsersFixture.h"
#include "users/EnvironmentAbs.h"
#include "users/GroupSource.h"
#include "users/GroupTable.h"
#include "users/LoginChecker.h"
#include "users/NameList.h"
#include "users/PasswordCipher.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserDataBase.h"
#include "users/UserDataFile.h"
#include "users/UserLists.h"
#include "users/UserManagement.h"

#include "platform/comm/DataModel/DataAbs.h"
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
using UsersTest::kDynamicTag;
using UsersTest::kGroupTag;
using UsersTest::kRightsTag;
using UsersTest::kUserTag;
using UsersTest::Users;
using UsersTest::Write;

// A file that cannot be opened gives an empty vector rather than an error.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares the cipher with an independent computation for an empty password, a plain one, one with
// non-ASCII letters and one of 27 characters, the longest that is accepted. The default texts are
// set first because the cipher is reached through static calls and would otherwise depend on what
// ran before.
TEST(PasswordBlock, EqualsOpenSslBlowfishOnLittleEndianWords) {
  PasswordCipher::SetTexts(PasswordTexts());
  for (const std::string& password : std::vector<std::string>{"", "secret", "Grüße", std::string(27, 'x')}) {
    PasswordBlock block;
    ASSERT_TRUE(PasswordCipher::Encipher(1, password, block)) << password;
    const auto expected = Fixtures::PasswordBlockOf("Delta-Rm71-53&=6", password);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), expected.begin())) << password;
  }
  PasswordBlock block;
  // One character over the limit is refused, not cut off: a shortened password would match others
  // with the same beginning.
  EXPECT_FALSE(PasswordCipher::Encipher(1, std::string(28, 'x'), block));
  // The first text has no default: encoding 0 enciphers nothing until set.
  EXPECT_FALSE(PasswordCipher::Encipher(0, "secret", block));
  EXPECT_FALSE(PasswordCipher::Encipher(2, "secret", block));
  // Passwords are case-sensitive, unlike user names: one capital letter gives a different block.
  PasswordBlock a, b;
  PasswordCipher::Encipher(1, "Secret", a);
  PasswordCipher::Encipher(1, "secret", b);
  EXPECT_FALSE(PasswordCipher::CompareBlocks(a, b));
}

TEST_F(Users, StartLoadsUsersAndMovesTheDeliveredFileIntoPlacePrivately) {
  Start();
  EXPECT_EQ(4u, UserDataBase::Instance().GetUserCount());
  // The delivered file is moved, not copied: it must be gone from the data directory once the
  // stored one exists.
  EXPECT_NE(0, ::access((env.dir + "data/plant.pwm").c_str(), F_OK));
  struct stat st;
  ASSERT_EQ(0, ::stat(Stored().c_str(), &st));
  // Owner read and write, nothing for group or others, since the file holds the password blocks.
  EXPECT_EQ(0600u, st.st_mode & 0777);
  // With nobody logged in the user tag is empty and the group tag shows 99, the same state a
  // logout returns to.
  EXPECT_EQ("", static_cast<StringValue*>(Tag(kUserTag))->GetText());
  EXPECT_EQ(99u, Tag(kGroupTag)->GetUInt32());
  ASSERT_NE(nullptr, UserDataBase::Instance().FindUser("DYN"));
  EXPECT_EQ(Tag(kDynamicTag), UserDataBase::Instance().FindUser("dyn")->dynamicTag);
}

// Failed logins are counted per user, whatever the case of the name: "ANNA" is the third failure
// of "anna". After that even the right password is refused, because the lock is tested as well as
// the password.
TEST_F(Users, ThreeWrongPasswordsLockTheUser) {
  Start();
  Service& service = Service::Instance();
  EXPECT_FALSE(service.CheckLogin("anna", "wrong"));
  EXPECT_FALSE(service.CheckLogin("anna", "wrong"));
  EXPECT_FALSE(service.CheckLogin("ANNA", "wrong"));
  EXPECT_FALSE(service.CheckLogin("anna", "anna1"));
  EXPECT_EQ((std::vector<int>{30, 30, 30, 35, 44}), messages->ids);
  // Entries follow a 48-byte header and take 152 bytes each, so anna, id 1, starts at 200. Byte 7
  // of the entry is the failed-login count, still 3 after the fourth attempt, and bit 3 (0x08) of
  // byte 4 is the lock.
  EXPECT_EQ(3, Bytes(Stored())[48 + 152 + 7]);
  EXPECT_EQ(0x08, Bytes(Stored())[48 + 152 + 4]);
}

// The name tag gets the spelling stored in the user file, not the one typed: "BOSS" logs in and
// "boss" is shown.
TEST_F(Users, RightLoginSetsTheUserTagsAndLogoutClearsThem) {
  Start();
  Service& service = Service::Instance();
  ASSERT_TRUE(service.CheckLogin("BOSS", "secret"));
  EXPECT_EQ("boss", static_cast<StringValue*>(Tag(kUserTag))->GetText());
  EXPECT_EQ(10u, Tag(kGroupTag)->GetUInt32());
  // Stored 0xFFFFFFFE with polarity clear: tag 0 on, tags 1 to 31 off.
  EXPECT_TRUE(Tag(kRightsTag)->GetBool());
  for (uint32_t i = 1; i < 32; ++i) EXPECT_FALSE(Tag(kRightsTag + i)->GetBool()) << i;
  // 300000 milliseconds are five minutes.
  EXPECT_EQ(300000, env.logoutMs);
  ASSERT_TRUE(service.Logout(false, false));
  EXPECT_EQ("", static_cast<StringValue*>(Tag(kUserTag))->GetText());
  EXPECT_EQ(99u, Tag(kGroupTag)->GetUInt32());
  EXPECT_FALSE(Tag(kRightsTag)->GetBool());
  EXPECT_EQ(std::vector<uint16_t>{7}, env.screens);
}

TEST_F(Users, LoginAndLogoutSendTheUserTagsToThePlc) {
  Start();
  Service& service = Service::Instance();
  // The order matters: the group goes out before the user name, at login and at logout alike. The
  // list holds pointers, so the comparison is about which tags were written, not about their
  // contents.
  const std::vector<Value*> groupThenUser{Tag(kGroupTag), Tag(kUserTag)};
  // Starting may have written tags of its own, so the record is emptied before the part under
  // test.
  env.written.clear();
  EXPECT_FALSE(service.CheckLogin("boss", "wrong"));
  EXPECT_TRUE(env.written.empty());
  ASSERT_TRUE(service.CheckLogin("boss", "secret"));
  EXPECT_EQ(groupThenUser, env.written);
  env.written.clear();
  ASSERT_TRUE(service.Logout(false, false));
  EXPECT_EQ(groupThenUser, env.written);
  // Nobody logged in: a logout changes nothing and writes nothing.
  env.written.clear();
  ASSERT_TRUE(service.Logout(false, false));
  EXPECT_TRUE(env.written.empty());
}

// The user tags are set and then written one after the other: a read of
// the PLC that lands on the user text while the group is being written must
// neither replace the new text nor be what its write then sends (the PLC
// showed the group of the new user with the name of the one before).
TEST_F(Users, AReadOfThePlcDuringTheLoginsWritesDoesNotBringBackTheUserBefore) {
  Start();
  Service& service = Service::Instance();
  ASSERT_TRUE(service.CheckLogin("boss", "secret"));
  StringValue* user = static_cast<StringValue*>(Tag(kUserTag));
  std::vector<std::string> sent;
  // The hook runs inside each tag write. During the group's write it plays a PLC read that returns
  // the name sent last, and it stores that name if the tag still calls the read current. During
  // the user's write it notes what is really sent.
  env.duringWrite = [&](Value* value) {
    if (value == Tag(kGroupTag)) {
      // A read cycle begins and ends while the group goes out; the
      // PLC still holds the name it was sent last.
      const std::uint32_t stamp = user->GetData()->GetReadStamp();
      if (user->GetData()->IsReadCurrent(stamp)) user->SetText(sent.empty() ? "boss" : sent.back());
    } else if (value == user) {
      sent.push_back(user->GetText());
    }
  };
  // The first login came before the hook was set, so its name is entered by hand. If a read got
  // through, the logout would send "boss" a second time instead of the empty text.
  sent.push_back("boss");
  ASSERT_TRUE(service.Logout(true, false));
  EXPECT_EQ("", user->GetText());
  ASSERT_TRUE(service.CheckLogin("anna", "anna1"));
  EXPECT_EQ("anna", user->GetText());
  EXPECT_EQ((std::vector<std::string>{"boss", "", "anna"}), sent);
  // The hook refers to local variables of this test, so it has to go before they do; later writes
  // would otherwise call it.
  env.duringWrite = nullptr;
  // Once the login is over, reads of the PLC store again.
  const std::uint32_t stamp = user->GetData()->GetReadStamp();
  EXPECT_TRUE(user->GetData()->IsReadCurrent(stamp));
}

// The password of "dyn" is the text of a tag. While that tag is empty, an empty entry would equal
// it, so an empty password has to be refused before any comparison.
TEST_F(Users, EmptyPasswordAndEmptyDynamicTagNeverLogIn) {
  Start();
  EXPECT_FALSE(Service::Instance().CheckLogin("boss", ""));
  EXPECT_FALSE(Service::Instance().CheckLogin("dyn", ""));
  static_cast<StringValue*>(Tag(kDynamicTag))->SetText("plc-pw");
  EXPECT_TRUE(Service::Instance().CheckLogin("dyn", "plc-pw"));
}

// The period of anna's group is 30 days: a password of 29 days passes, one of 30 must be changed
// and gives message 34. The days are set relative to env.today, so no real clock is involved.
TEST_F(Users, AgeingExpiresAfterThePeriodAndFirstLoginStoresToday) {
  Start();
  User* anna = UserDataBase::Instance().FindUser("anna");
  anna->ageingDay = env.today - 29;
  EXPECT_FALSE(IsPasswordChangeRequired(anna));
  anna->ageingDay = env.today - 30;
  EXPECT_TRUE(IsPasswordChangeRequired(anna));
  EXPECT_EQ(std::vector<int>{34}, messages->ids);
  // Day 0 means that ageing has not begun; the login then puts today's day in memory and in the
  // file.
  anna->ageingDay = 0;
  ASSERT_TRUE(Service::Instance().CheckLogin("anna", "anna1"));
  EXPECT_EQ(env.today, anna->ageingDay);
  const std::vector<uint8_t> file = Bytes(Stored());
  // The day is stored little-endian from byte 48 of the entry; two bytes are enough for the test's
  // day.
  EXPECT_EQ(env.today, uint32_t(file[48 + 152 + 48] | file[48 + 152 + 49] << 8));
  // A group with the first-login parameter forces a change.
  EXPECT_TRUE(IsPasswordChangeRequired(UserDataBase::Instance().FindUser("newbie")));
}

TEST_F(Users, CreationChecksRunInOrder) {
  Start();
  UserDataBase& users = UserDataBase::Instance();
  Group* oper = GroupTable::Instance().GetGroup(1);
  EXPECT_FALSE(users.CreateUser("", "pw1", oper, nullptr, true));
  EXPECT_FALSE(users.CreateUser("x", "", oper, nullptr, true));
  EXPECT_FALSE(users.CreateUser("x", "pw1", oper, nullptr, true));  // nobody logged in
  ASSERT_TRUE(Service::Instance().CheckLogin("boss", "secret"));
  // Login messages are dropped, so the list below holds one number for each refused creation.
  messages->ids.clear();
  EXPECT_FALSE(users.CreateUser("Anna", "pw1", oper, nullptr, true));
  EXPECT_FALSE(users.CreateUser("9x", "pw1", oper, nullptr, true));
  EXPECT_FALSE(users.CreateUser("x", "p", oper, nullptr, true));
  EXPECT_FALSE(users.CreateUser(std::string(21, 'x'), "pw1", oper, nullptr, true));
  EXPECT_FALSE(users.CreateUser("x", std::string(28, 'p'), oper, nullptr, true));
  // In order: a name that exists apart from case (39), a name starting with a digit (1), a
  // password that is too short (45), a name of 21 characters (1) and a password of 28, one more
  // than the cipher takes (1).
  EXPECT_EQ((std::vector<int>{39, 1, 45, 1, 1}), messages->ids);
  ASSERT_TRUE(users.CreateUser("carl", "pw1", oper, nullptr, true));
  // The ids 0 to 3 are taken, so the new user gets 4 and the file holds five entries.
  EXPECT_EQ(4u, users.FindUser("carl")->id);
  ASSERT_EQ(5u, UserDataFile::Instance().GetCount());
}

TEST_F(Users, UserLimitIsAtLeastTheMaximum) {
  // Set before the start so that the loaded file carries it. The four delivered users already
  // exceed a maximum of 3, and a further creation is refused with message 36.
  pwm.maxUsers = 3;
  Start();
  ASSERT_TRUE(Service::Instance().CheckLogin("boss", "secret"));
  messages->ids.clear();
  EXPECT_FALSE(UserDataBase::Instance().CreateUser("carl", "pw1", GroupTable::Instance().GetGroup(1), nullptr, true));
  EXPECT_EQ(std::vector<int>{36}, messages->ids);
}

// An entry's id is also its position in the file, so a deletion moves the later entries up and
// gives them new ids. Everything that refers to a user by id has to follow in the same step.
TEST_F(Users, EntryBytesAndDeletionRenumber) {
  Start();
  const std::vector<uint8_t> before = Bytes(Stored());
  ASSERT_EQ(48u + 4 * 152, before.size());
  // Group 1 in one group word, the name "anna" as UTF-16LE.
  EXPECT_EQ((std::vector<uint8_t>{0x02, 0, 0, 0}),
            std::vector<uint8_t>(before.begin() + 48 + 152 + 148, before.begin() + 48 + 2 * 152));
  EXPECT_EQ((std::vector<uint8_t>{'a', 0, 'n', 0, 'n', 0, 'a', 0, 0, 0}),
            std::vector<uint8_t>(before.begin() + 48 + 152 + 8, before.begin() + 48 + 152 + 18));
  ASSERT_TRUE(Service::Instance().CheckLogin("boss", "secret"));
  ASSERT_TRUE(UserDataBase::Instance().DeleteUser("anna", false, true));
  const std::vector<uint8_t> after = Bytes(Stored());
  ASSERT_EQ(48u + 3 * 152, after.size());
  EXPECT_EQ(3, after[36]);
  EXPECT_EQ(3, after[44]);
  // Anna had id 1, so dyn goes from 2 to 1 and newbie from 3 to 2, in memory and in the first byte
  // of their entries.
  EXPECT_EQ(1u, UserDataBase::Instance().FindUser("dyn")->id);
  EXPECT_EQ(2u, UserDataBase::Instance().FindUser("newbie")->id);
  EXPECT_EQ(1, after[48 + 152]);
  EXPECT_EQ(2, after[48 + 2 * 152]);
  // The dynamic password section follows the new id, in place.
  const std::vector<uint8_t> project = Bytes(env.GetProjectFilePath());
  const std::vector<uint8_t> original = section.BuildStandalone();
  ASSERT_EQ(original.size(), project.size());
  // Bytes 172 and 173 of the project hold the little-endian position of the dynamic password
  // section; the id of its user is four bytes further on. The loop below shows that no other byte
  // changed.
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

TEST_F(Users, ChangingThePasswordChecksHistoryAndSurvivesARestart) {
  Start();
  ASSERT_TRUE(Service::Instance().CheckLogin("anna", "anna1"));
  UserDataBase& users = UserDataBase::Instance();
  // "old1" is anna's previous password, so the history refuses it with message 41. The refusal
  // also empties the dialog's field, which is why both texts are set again for the second try.
  users.newPassword = users.confirmation = "old1";
  EXPECT_FALSE(users.ChangeOwnPasswordFromDialog());
  EXPECT_EQ(std::vector<int>{41}, std::vector<int>(messages->ids.end() - 1, messages->ids.end()));
  EXPECT_TRUE(users.newPassword.empty());
  users.newPassword = users.confirmation = "fresh";
  ASSERT_TRUE(users.ChangeOwnPasswordFromDialog());
  Service::Shutdown();
  // The file object outlives the service. Without the reset the new start would not prove that the
  // password was read back from disk.
  UserDataFile::Instance().Reset();
  ASSERT_TRUE(StartUserManagement(env));
  EXPECT_FALSE(Service::Instance().CheckLogin("anna", "anna1"));
  EXPECT_TRUE(Service::Instance().CheckLogin("anna", "fresh"));
  EXPECT_EQ(1u, UserDataBase::Instance().FindUser("anna")->id);
}

TEST_F(Users, OwnPasswordWithoutALoggedInUserIsRefused) {
  Start();
  // The name alone does not make a login: with no current user the change is refused with message
  // 43, although "boss" exists.
  Service::Instance().userName = "boss";
  UserDataBase::Instance().newPassword = UserDataBase::Instance().confirmation = "other";
  EXPECT_FALSE(UserDataBase::Instance().ChangeOwnPasswordFromDialog());
  EXPECT_EQ(std::vector<int>{43}, messages->ids);
}

// The constructor's argument chooses the order: 1 ascending, 0 descending, -1 as added. Ignoring
// case, the ascending order is alice, Ann, anna, Bob, carol; "Ann" precedes "anna" because it is
// its beginning.
TEST(NameListSort, FoldsCaseAndPutsPrefixesFirst) {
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
  // Five names have the indexes 0 to 4; an index on either side gives an empty text.
  EXPECT_EQ("", ascending.At(5));
  EXPECT_EQ("", ascending.At(-1));
}

}  // namespace

TEST_F(Users, TheGroupChoiceListShowsTheGroupsTheLoggedInUserMayActOn) {
  Start();
  GroupSourceOfService source;
  EXPECT_EQ(3u, source.GetGroupCount());
  EXPECT_EQ("Operator", source.GetGroupName(1));
  EXPECT_EQ("", source.GetGroupName(3));
  // Without a login the group is -1, and the dialog then has no rows at all, since nobody holds
  // the right that is asked for.
  EXPECT_EQ(-1, source.GetLoggedInGroup());
  EXPECT_EQ(0, GroupChoiceDialog(source, GroupTable::kCreate, 0).GetRowCount());
  ASSERT_TRUE(Service::Instance().CheckLogin("boss", "secret"));
  EXPECT_EQ(0, source.GetLoggedInGroup());
  // The dialog marks the group named here with "*" in column 0; column 1 holds the names.
  UserDataBase::Instance().selectedGroup = "Guest";
  GroupChoiceDialog dialog(source, GroupTable::kCreate, 1);
  ASSERT_EQ(3, dialog.GetRowCount());
  EXPECT_EQ("Admin", dialog.GetItemText(0, 1));
  EXPECT_EQ("*", dialog.GetItemText(1, 0));
  EXPECT_EQ("Guest", dialog.GetItemText(1, 1));
  // A group without rights acts on nobody; no right asked lists every group.
  EXPECT_FALSE(source.MayActOnGroup(1, 0, GroupTable::kCreate));
  EXPECT_TRUE(source.MayActOnGroup(1, 0, 0));
  EXPECT_FALSE(source.MayActOnGroup(7, 0, GroupTable::kCreate));
}

TEST_F(Users, TheLockableUserListReadsEachLockAnewAndOutlivesADeletedUser) {
  Start();
  ASSERT_TRUE(Service::Instance().CheckLogin("boss", "secret"));
  // The list is built once and not refreshed below. The names are its own, but the lock mark in
  // column 0 is looked up at each call, so it must cope with a user who has gone since.
  LockableUserList list(1);
  ASSERT_GE(list.Count(), 2u);
  int64_t anna = -1;
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (list.ItemText(int64_t(i), 1) == "anna") anna = int64_t(i);
  ASSERT_GE(anna, 0);
  EXPECT_EQ("", list.ItemText(anna, 0));
  UserDataBase& users = UserDataBase::Instance();
  ASSERT_TRUE(users.LockUser(users.FindUser("anna"), false, true));
  EXPECT_EQ("*", list.ItemText(anna, 0));
  // Deleted while the list is open: its row stays, without a mark.
  ASSERT_TRUE(users.DeleteUser("anna", false, true));
  EXPECT_EQ("", list.ItemText(anna, 0));
  EXPECT_EQ("anna", list.ItemText(anna, 1));
  // The row count is unchanged by the deletion, so Count() is one past the last row and gives an
  // empty text.
  EXPECT_EQ("", list.ItemText(int64_t(list.Count()), 1));
}
