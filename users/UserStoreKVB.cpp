/*
 * Carries out changes of users in a process that holds a copy of them and asks the serving runtime
 * through Rpc::Client. A change normally runs in a fixed order: local checks, the request, the
 * copy, then the system message and the user log where there are any. With forward false the
 * request is left out and the change is made in the copy alone; creating a user and changing a
 * password have no such switch. RegisterBadLogin is the exception to the order: it changes the
 * copy first and then reports the result.
 */
#include "users/UserStoreKVB.h"

#include "users/EnvironmentAbs.h"
#include "users/GroupTable.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserChecks.h"
#include "users/UserDataBase.h"
#include "users/rpc/Client.h"

#include "sysmsg/SystemMessage.h"
#include "userlog/UserLogger.h"
#include "utility/Log.h"

#include <algorithm>

namespace Usermanagement {

namespace {

constexpr SystemMessage::Action kGoOn = SystemMessage::ActionContinue;

// May be null, so callers test the result before they log.
UL::UserLogger* Log() { return UL::UserLogger::Instance(); }

// The id a request names for nobody logged in: no user carries it.
constexpr uint32_t kNobody = 0xFFFFFFFFu;

}  // namespace

// The data base is held by reference and must outlive the store. The client may be null: a
// forwarded change that returns a result then fails.
UserStoreKVB::UserStoreKVB(UserDataBase& users, const boost::shared_ptr<Rpc::Client>& client)
    : m_users(users), m_client(client) {}

UserStoreKVB::~UserStoreKVB() = default;

bool UserStoreKVB::Load() {
  Rpc::UserListReply reply;
  // No client or no reply still counts as loaded; the data base simply keeps what it had.
  if (!m_client || !m_client->DeserializeUsers(reply)) return true;
  m_users.maxUsers = reply.settings.maxUsers;
  // Set before the loop, because FromWireRecord is given this depth for each user it builds.
  m_users.historyDepth = reply.settings.historyDepth;
  // A record that yields no user is skipped, and the rest are still taken.
  for (const Rpc::UserWireRecord& record : reply.users)
    if (std::unique_ptr<User> user = Rpc::FromWireRecord(record, m_users.historyDepth)) m_users.Insert(user.release());
  KPN_LOG(kq::Logger::Log::Info, "Usermanagement")
      << "User management: " << m_users.GetUserCount() << " user(s) taken from the serving runtime\n";
  return true;
}

// Does not count the failure itself: user.badLogins is sent as it stands, so the caller must have
// raised it before.
void UserStoreKVB::RegisterBadLogin(User& user, bool lock, bool forward) {
  if (lock) {
    if (&user == m_users.GetCurrentUser()) Service::Instance().Logout(true, false);
    user.locked = 1;
    SystemMessage::AccountLockedAfterFailedLogins(kGoOn);
    if (UL::UserLogger* log = Log()) log->LogLockUser(user.name);
  }
  // Comes after the lock so that GetFlags already includes it. The runtime takes a lock only when
  // the flags it receives carry User::kLocked.
  if (forward && m_client) m_client->RegisterBadLogins(user.id, user.badLogins, user.GetFlags());
}

bool UserStoreKVB::ResetBadLogins(User& user, bool forward) {
  // Without forwarding the result counts as 1, a success. With forwarding a missing client gives
  // 0, the same as a refusal or a missing reply, and the count is kept.
  const uint8_t result = forward ? (m_client ? m_client->ResetBadLogins(user.id) : 0) : 1;
  if (result == 1) user.badLogins = 0;
  return result == 1;
}

// When forwarded this makes two requests: the failed logins are reset first, then the lock is
// lifted. If the second is refused, the count is already 0 while the user stays locked in the
// copy.
bool UserStoreKVB::UnlockUser(User* user, bool skipChecks, bool forward) {
  if (!user || (!skipChecks && !Checks::MayUnlockUser(*user))) return false;
  if (!ResetBadLogins(*user, forward)) return false;
  // The copy changes only once the runtime has unlocked the user.
  if (forward && (!m_client || !m_client->UnlockUser(user->id))) return false;
  user->locked = 0;
  SystemMessage::UserUnlockSucceeded(user->name);
  if (UL::UserLogger* log = Log()) log->LogUnlockUser(user->name);
  return true;
}

bool UserStoreKVB::LockUser(User* user, bool skipChecks, bool forward) {
  // The active user cannot be locked while the checks are on. skipChecks lifts that rule too, and
  // further down it also suppresses the message, though not the log entry.
  if (!user || (!skipChecks && (Checks::IsActiveUser(*user) || !Checks::MayLockUser(*user)))) return false;
  if (forward && (!m_client || !m_client->LockUser(user->id))) return false;
  user->locked = 1;
  if (!skipChecks) SystemMessage::UserLockSucceeded(user->name);
  if (UL::UserLogger* log = Log()) log->LogLockUser(user->name);
  return true;
}

// The password is taken by value, so the wipe works on this copy and leaves the caller's string
// alone.
bool UserStoreKVB::ChangePassword(User& user, std::string password, bool skipChecks) {
  const ScopedWipe wipe(password);
  return ChangePasswordSteps(m_users, user, password, skipChecks, [&](PasswordBlock& block) {
    // The order of the tests matters: the runtime must accept the password before SetNewPassword
    // touches the local user. A refusal ends the expression early, and passwordChanged keeps its
    // value.
    if (!m_client || !m_client->ChangePassword(user.id, password) || !Checks::SetNewPassword(user, block, password))
      return false;
    user.passwordChanged = 1;
    return true;
  });
}

bool UserStoreKVB::CreateUser(const std::string& name, const std::string& password, Group* group, User* creator, bool) {
  return CreateUserRemote(name, password, group, creator);
}

bool UserStoreKVB::CreateUserRemote(const std::string& name, const std::string& password, Group* group, User* creator) {
  // Without an explicit creator the logged-in user stands in. With neither, kNobody is sent; the
  // runtime finds no user under that id and answers with result 0.
  const User* acting = creator ? creator : m_users.GetCurrentUser();
  Rpc::CreatedUserReply reply;
  // False here means that nothing was asked or no reply came; a refusal by the runtime arrives as
  // a reply and is handled below.
  if (!group || !m_client || !m_client->CreateUser(name, password, group->id, acting ? acting->id : kNobody, reply))
    return false;
  // A refused creation carries an empty record; the runtime has said why.
  if (reply.result == 0) {
    KPN_LOG(kq::Logger::Log::Warning, "Usermanagement") << "The serving runtime refused to create the user\n";
    return false;
  }
  // The copy is built from the runtime's record and not from the arguments, so it carries the id
  // the runtime gave the user.
  std::unique_ptr<User> user = Rpc::FromWireRecord(reply.user, m_users.historyDepth);
  if (!user) return false;
  // The name is copied first, since release() below leaves the pointer empty.
  const std::string created = user->name;
  if (!m_users.Insert(user.release())) return false;
  SystemMessage::UserCreateSucceeded(created);
  if (UL::UserLogger* log = Log()) log->LogNewUser(created);
  return true;
}

bool UserStoreKVB::DeleteUser(const std::string& name, bool skipChecks, bool forward) {
  User* user = nullptr;
  if (!Checks::FindExistingUser(name, user) || !Checks::MayDeleteUser(*user, skipChecks)) return false;
  // Deleting a user can change the ids of the others. Users are therefore matched by name, which
  // stays the same, and get the id from the reply; names unknown here are passed over.
  if (forward) {
    Rpc::RenumberingReply reply;
    if (!m_client || !m_client->DeleteUser(name, user->id, reply) || reply.result == 0) return false;
    // The ids the runtime's users have now, before the user goes here.
    for (const Rpc::UserIdName& entry : reply.users)
      if (User* kept = m_users.FindUser(entry.name)) kept->id = entry.id;
  }
  // Copied because the name is still needed for the message and the log once the user has been
  // removed.
  const std::string deleted = user->name;
  if (!m_users.RemoveUserByName(deleted)) return false;
  SystemMessage::UserDeleteSucceeded(deleted);
  if (UL::UserLogger* log = Log()) log->LogDeleteUser(deleted);
  return true;
}

bool UserStoreKVB::SetUserLanguage(User&, uint8_t, bool, bool) { return true; }

bool UserStoreKVB::SetCurrentUserLanguage(uint8_t language, bool, bool forward) {
  User* user = m_users.GetCurrentUser();
  if (!user) return false;
  if (forward && (!m_client || !m_client->ChangeLanguage(user->id, language))) return false;
  user->language = language;
  return true;
}

bool UserStoreKVB::ChangeGroup(User& user, Group& group, bool skipChecks, bool forward) {
  if (!skipChecks && !Checks::MayChangeGroup(user, group)) return false;
  // The request takes the group before the user. Both are plain integers, so swapped arguments
  // would still compile.
  if (forward && (!m_client || !m_client->ChangeGroup(group.id, user.id))) return false;
  user.group = &group;
  // The group table keeps the current group separately; without this step it would stay on the old
  // group of the logged-in user.
  if (&user == m_users.GetCurrentUser()) GroupTable::Instance().SetCurrentGroup(&group);
  SystemMessage::GroupChangeSucceeded(user.name);
  if (UL::UserLogger* log = Log()) log->LogChangeGroup(user.name, group.id);
  return true;
}

bool UserStoreKVB::CheckPasswordHistory(User& user, const PasswordBlock& block, const std::string& password) {
  if (m_users.historyDepth == 0) return true;
  Rpc::PasswordHistoryReply reply;
  if (m_client) m_client->GetUserPasswords(user.id, user.GetHistoryDepth(), reply);
  // Only what the reply holds is read; the slots beyond it count as unused.
  const std::size_t received = reply.history.size() / Rpc::HistoryEntrySize;
  for (std::size_t j = 0; j < user.GetHistoryDepth(); ++j) {
    PasswordBlock slot{};
    uint32_t encoding = PasswordCipher::kUnusedEncoding;
    if (j < received) {
      const unsigned char* at = &reply.history[j * Rpc::HistoryEntrySize];
      // An entry is four bytes of encoding, lowest byte first, followed by the block. The bytes 04
      // 03 02 01 give 0x01020304, matching what HistoryOf writes in the runtime.
      encoding = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
      std::copy(at + 4, at + Rpc::HistoryEntrySize, slot.begin());
    }
    // Each slot is overwritten, used or not, so that no entry from an earlier check remains for
    // IsNotInHistory to compare.
    user.SetHistoryEntry(j, encoding, slot);
  }
  return Checks::IsNotInHistory(user, block, password);
}

}  // namespace Usermanagement
