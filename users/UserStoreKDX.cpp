/*
 * Keeps the users in memory and the user data file in step and passes changes on to the web
 * processes. Lock, group and password changes set the User object first, since the file methods
 * write from it, and restore the old values when writing fails. Deleting goes the other way: the
 * file is rewritten first, then memory follows. Messages, log entries and server calls for these
 * changes come after the file has taken them. Load needs the group table to be read already.
 */
#include "users/UserStoreKDX.h"

#include "users/ByteReader.h"
#include "utility/ByteOrder.h"
#include "users/EnvironmentAbs.h"
#include "users/GroupTable.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserChecks.h"
#include "users/UserDataBase.h"
#include "users/UserDataFile.h"
#include "users/rpc/Server.h"
#include "users/rpc/UserRecords.h"

#include "sysmsg/SystemMessage.h"
#include "userlog/UserLogger.h"
#include "utility/Charset.h"

#include <openssl/crypto.h>

#include <boost/regex.hpp>

#include <memory>

namespace Usermanagement {

using KPN::Utility::ReadLe16;
using KPN::Utility::ReadLe32;

namespace {

constexpr SystemMessage::Action kGoOn = SystemMessage::ActionContinue;
// The name field of an entry takes 20 units of 2 bytes, bytes 8 to 47, which is why the ageing day
// follows at 48.
constexpr std::size_t kMaxNameUnits = 20;

UL::UserLogger* Log() { return UL::UserLogger::Instance(); }

UserDataFile& File() { return UserDataFile::Instance(); }

void CannotWrite() { SystemMessage::Error("Cannot write to user data file", kGoOn); }

uint32_t Today(UserDataBase& users) { return users.GetEnvironment() ? users.GetEnvironment()->Today() : 0; }

}  // namespace

UserStoreKDX::UserStoreKDX(UserDataBase& users, const boost::shared_ptr<Rpc::Server>& server)
    : m_users(users), m_server(server) {}

UserStoreKDX::~UserStoreKDX() = default;

// Gives the server only if the caller wants the web processes told, a server exists and the
// environment serves such processes. Callers test this one pointer instead of the three
// conditions.
Rpc::Server* UserStoreKDX::Notified(bool notify) const {
  EnvironmentAbs* env = m_users.GetEnvironment();
  return notify && m_server && env && env->ServesWebProcesses() ? m_server.get() : nullptr;
}

bool UserStoreKDX::Load() {
  EnvironmentAbs* env = m_users.GetEnvironment();
  // Having no user data file that opens is not a failure: Load succeeds and inserts nobody.
  if (!env || !File().Open(*env)) return true;
  m_users.maxUsers = File().GetMaxUsers();
  m_users.historyDepth = File().GetHistoryDepth();
  std::vector<uint8_t> fixed, words;
  for (uint32_t k = 0; k < File().GetCount(); ++k) {
    // An unreadable entry ends the loading, but the users read before it stay.
    if (!File().ReadEntry(k, fixed, words)) break;
    std::unique_ptr<User> user(new User);
    user->id = ReadLe32(&fixed[0]);
    user->SetFlags(ReadLe16(&fixed[4]));
    user->language = fixed[6];
    user->badLogins = fixed[7];
    std::u16string name;
    for (std::size_t i = 0; i < kMaxNameUnits; ++i) {
      const char16_t unit = char16_t(ReadLe16(&fixed[8 + 2 * i]));
      if (unit == 0) break;
      name.push_back(unit);
    }
    user->name = KPN::Utility::ToUtf8(name);
    user->ageingDay = ReadLe32(&fixed[48]);
    // With a dynamic password the encoding is 1, whatever the entry holds. The flags are set
    // further up because this line depends on them.
    user->encoding = user->dynamicPassword ? 1 : ReadLe32(&fixed[52]);
    std::copy(fixed.begin() + 56, fixed.begin() + 76, user->block.begin());
    user->SetHistoryDepth(File().GetHistoryDepth());
    // Starts one past the highest group bit, meaning "none found yet"; the loop runs on only while
    // this value stands, so the lowest set bit wins. With two words, the first 0 and the second
    // 0x8, the result is 32 * 1 + 3 = 35. With no bit set it stays 64.
    uint32_t groupId = 32u * File().GetGroupWords();
    for (std::size_t w = 0; w < File().GetGroupWords() && groupId == 32u * File().GetGroupWords(); ++w) {
      const uint32_t word = ReadLe32(&words[4 * w]);
      for (uint32_t bit = 0; bit < 32; ++bit)
        if (word & (1u << bit)) {
          groupId = uint32_t(32 * w + bit);
          break;
        }
    }
    user->group = GroupTable::Instance().GetGroup(groupId);
    // The database gets the user only if the table knows the group; otherwise the unique_ptr frees
    // the object and the entry stays in the file.
    if (user->group) m_users.Insert(user.release());
  }
  return true;
}

void UserStoreKDX::RegisterBadLogin(User& user, bool lock, bool notify) {
  File().WriteBadLogins(user);
  if (lock) {
    // A logged-in user is logged out before the lock is set.
    if (&user == m_users.GetCurrentUser()) Service::Instance().Logout(true, false);
    // The checks are skipped because nobody asked for this lock, so no operator's right applies.
    // That also leaves out the usual success message, and the one about failed logins is shown
    // instead.
    LockUser(&user, true, notify);
    SystemMessage::AccountLockedAfterFailedLogins(kGoOn);
  }
  // Sent last, so that the flags already carry a lock set above.
  if (Rpc::Server* server = Notified(notify)) server->RegisterBadLogins(user.id, user.badLogins, user.GetFlags());
}

bool UserStoreKDX::ResetBadLogins(User& user, bool notify) {
  const uint8_t before = user.badLogins;
  user.badLogins = 0;
  if (!File().WriteBadLogins(user)) {
    user.badLogins = before;
    return false;
  }
  if (Rpc::Server* server = Notified(notify)) server->ResetBadLogins(user.id);
  return true;
}

bool UserStoreKDX::UnlockUser(User* user, bool skipChecks, bool notify) {
  if (!user) return false;
  if (!skipChecks && !Checks::MayUnlockUser(*user)) return false;
  // The count goes first: if it cannot be written, the user stays locked and the flags are not
  // touched.
  if (!ResetBadLogins(*user, notify)) return false;
  user->locked = 0;
  if (!File().WriteFlags(*user)) {
    user->locked = 1;
    CannotWrite();
    return false;
  }
  SystemMessage::UserUnlockSucceeded(user->name);
  if (UL::UserLogger* log = Log()) log->LogUnlockUser(user->name);
  if (Rpc::Server* server = Notified(notify)) server->UnlockUser(user->id);
  return true;
}

bool UserStoreKDX::LockUser(User* user, bool skipChecks, bool notify) {
  if (!user) return false;
  if (!skipChecks && (Checks::IsActiveUser(*user) || !Checks::MayLockUser(*user))) return false;
  // The old value is kept rather than taken to be 0, since the user may be locked already and must
  // remain so when writing fails.
  const uint8_t before = user->locked;
  user->locked = 1;
  if (!File().WriteFlags(*user)) {
    user->locked = before;
    CannotWrite();
    return false;
  }
  if (!skipChecks) SystemMessage::UserLockSucceeded(user->name);
  if (UL::UserLogger* log = Log()) log->LogLockUser(user->name);
  if (Rpc::Server* server = Notified(notify)) server->LockUser(user->id);
  return true;
}

bool UserStoreKDX::ChangePassword(User& user, std::string password, bool skipChecks) {
  // The password is this call's own copy. Being declared first, the wipe object is destroyed last,
  // after the server call below has used the password.
  const ScopedWipe wipe(password);
  if (!ChangePasswordSteps(m_users, user, password, skipChecks,
                           [&](PasswordBlock& block) { return StoreNewPassword(user, block, password); }))
    return false;
  // The web processes learn every password change, whoever asked for it.
  if (Rpc::Server* server = Notified(true)) server->ChangePassword(user.id, password);
  return true;
}

bool UserStoreKDX::StoreNewPassword(User& user, PasswordBlock& block, const std::string& password) {
  // The whole user is copied because several fields change together and must go back together.
  const User before = user;
  if (!Checks::SetNewPassword(user, block, password)) return false;
  user.passwordChanged = 1;
  user.ageingDay = Today(m_users);
  if (!File().WritePassword(user) || !File().WriteFlags(user) || !File().WriteAgeingDay(user)) {
    // Memory keeps what the file holds: the old password stays valid.
    user = before;
    // The writes above stop at the first failure, so the file may already hold some new fields;
    // all three are written again from the restored user.
    File().WritePassword(user);
    File().WriteFlags(user);
    File().WriteAgeingDay(user);
    CannotWrite();
    return false;
  }
  return true;
}

// Makes a user in three stages: all refusals come first, then the entry is written to the file,
// and only then does the database take the user. A failure up to that point leaves no new user in
// memory.
bool UserStoreKDX::CreateUser(const std::string& name, const std::string& password, Group* group, User* creator,
                              bool notify) {
  if (name.empty()) {
    SystemMessage::UsernameEmpty(kGoOn);
    return false;
  }
  if (password.empty()) {
    SystemMessage::PasswordEmpty(kGoOn);
    return false;
  }
  // A web process names the user logged in there; here it is the one
  // logged in at the panel.
  const User* acting = creator ? creator : m_users.GetCurrentUser();
  // Without a group the request is refused like one without permission, with an empty group name
  // in the message.
  if (!group || !GroupTable::Instance().MayActOnGroup(acting, group, GroupTable::kCreate)) {
    SystemMessage::NoPermissionToCreateUserInGroup(group ? group->name : std::string(), kGoOn);
    return false;
  }
  // Counted in the file, not in the database, because entries whose group was not found take up
  // room without being in memory. Before a file has been opened both numbers are 0, and the test
  // refuses as well.
  if (File().GetCount() >= File().GetMaxUsers()) {
    SystemMessage::UserLimitReached(kGoOn);
    return false;
  }
  if (m_users.FindUser(name)) {
    SystemMessage::UserAlreadyExists(name, kGoOn);
    return false;
  }
  // Compiled once, on the first call that gets here. "_op1" matches and "1op" does not. As only
  // ASCII gets through, the bytes counted in the length test below equal UTF-16 units.
  static const boost::regex pattern("^[a-zA-Z_][A-Za-z0-9_]*$");
  if (!boost::regex_match(name, pattern)) {
    SystemMessage::Error(
        "The username has to start with '_' or letter and contain only '_' and letters [a-zA-Z] "
        "and numbers [0-9]",
        kGoOn);
    return false;
  }
  // The file keeps 20 UTF-16 units: a longer name would be stored cut.
  if (name.size() > kMaxNameUnits) {
    SystemMessage::Error("The username is too long. Type at most 20 characters", kGoOn);
    return false;
  }
  if (!Checks::IsPasswordLongEnough(password) || !Checks::FitsCipher(password)) return false;
  std::unique_ptr<User> user(new User);
  if (!PasswordCipher::Encipher(1, password, user->block)) {
    SystemMessage::Error("Failure: Cannot encipher password", kGoOn);
    return false;
  }
  // An id is the number of its entry, so it comes from the file that appends the entry.
  user->id = File().GetNextId();
  user->name = name;
  // Must be the same encoding that Encipher was given above, or the block could not be matched to
  // it later.
  user->encoding = 1;
  user->group = group;
  user->SetHistoryDepth(File().GetHistoryDepth());
  // Marks each history slot as unused, so that the new entry carries no earlier passwords; with
  // depth 0 there is nothing to fill.
  for (std::size_t j = 0; j < File().GetHistoryDepth(); ++j)
    user->SetHistoryEntry(j, PasswordCipher::kUnusedEncoding, PasswordBlock{});
  user->ageing = group->Has(Group::kAgeingPeriod) ? 1 : 0;
  user->language = m_users.GetEnvironment() ? m_users.GetEnvironment()->GetCurrentLanguage() : 0;
  if (!File().WriteEntry(*user)) {
    CannotWrite();
    return false;
  }
  // Made before the insertion, because release() leaves the unique_ptr empty and *user could not
  // be read afterwards.
  const Rpc::UserWireRecord record = Rpc::ToWireRecord(*user);
  m_users.Insert(user.release());
  SystemMessage::UserCreateSucceeded(name);
  if (UL::UserLogger* log = Log()) log->LogNewUser(name);
  if (Rpc::Server* server = Notified(notify)) server->CreateUser(record, 1);
  return true;
}

bool UserStoreKDX::DeleteUser(const std::string& name, bool skipChecks, bool notify) {
  User* user = nullptr;
  // The order matters: the user may be dereferenced only once FindExistingUser has found one.
  if (!Checks::FindExistingUser(name, user) || !Checks::MayDeleteUser(*user, skipChecks)) return false;
  std::vector<std::pair<uint32_t, uint32_t>> renumbered;
  if (!File().RemoveEntry(*user, renumbered)) {
    SystemMessage::Error("Cannot remove user entry from file", kGoOn);
    return false;
  }
  // Ids change in memory only now that the file holds the new ones.
  std::vector<User*> moved;
  // All users are looked up by their old ids before any id changes, so no lookup meets a
  // half-renumbered database. Deleting id 3 of 0 to 5 gives the pairs 4 to 3 and 5 to 4.
  for (const auto& change : renumbered) moved.push_back(m_users.FindUserById(change.first));
  for (std::size_t i = 0; i < moved.size(); ++i)
    if (moved[i] && moved[i] != user) moved[i]->id = renumbered[i].second;
  // Name and id are copied because the user is not to be touched after its removal.
  const std::string deleted = user->name;
  const uint32_t id = user->id;
  // Removal goes by name, since the user that moved up now has the same id as the deleted one.
  if (!m_users.RemoveUserByName(deleted)) return false;
  SystemMessage::UserDeleteSucceeded(deleted);
  if (UL::UserLogger* log = Log()) log->LogDeleteUser(deleted);
  if (Rpc::Server* server = Notified(notify)) {
    std::vector<Rpc::UserIdName> remaining;
    // The remaining users are sent with their ids, because the renumbering may have changed those
    // the web processes know.
    for (const auto& entry : m_users.GetUsers())
      remaining.push_back(Rpc::UserIdName{entry.second->id, entry.second->name});
    server->DeleteUser(id, remaining);
  }
  return true;
}

bool UserStoreKDX::SetUserLanguage(User& user, uint8_t language, bool, bool notify) {
  user.language = language;
  const bool written = File().WriteLanguage(user);
  Rpc::Server* server = Notified(notify);
  // The web processes hear of the language only if the file took it.
  if (written && server) server->ChangeLanguage(user.id, language);
  return written;
}

bool UserStoreKDX::SetCurrentUserLanguage(uint8_t language, bool, bool notify) {
  User* user = m_users.GetCurrentUser();
  if (!user) return false;
  user->language = language;
  const bool written = File().WriteLanguage(*user);
  if (Rpc::Server* server = Notified(notify)) server->ChangeLanguage(user->id, language);
  return written;
}

bool UserStoreKDX::ChangeGroup(User& user, Group& group, bool skipChecks, bool notify) {
  if (!skipChecks && !Checks::MayChangeGroup(user, group)) return false;
  Group* before = user.group;
  // The user only points to the group, so the group must outlive it.
  user.group = &group;
  if (!File().WriteGroup(user)) {
    user.group = before;
    CannotWrite();
    return false;
  }
  // For the logged-in user the table's current group has to follow, or it would still be the old
  // one.
  if (&user == m_users.GetCurrentUser()) GroupTable::Instance().SetCurrentGroup(&group);
  SystemMessage::GroupChangeSucceeded(user.name);
  if (UL::UserLogger* log = Log()) log->LogChangeGroup(user.name, group.id);
  if (Rpc::Server* server = Notified(notify)) server->ChangeGroup(group.id, user.id);
  return true;
}

bool UserStoreKDX::CheckPasswordHistory(User& user, const PasswordBlock& block, const std::string& password) {
  if (m_users.historyDepth == 0) return true;
  // Load sets only the depth of the history; its entries are read here, when a new password has to
  // be compared with them. With depth 0 every password passes without a read.
  File().LoadHistory(user);
  return Checks::IsNotInHistory(user, block, password);
}

}  // namespace Usermanagement
