/*
 * Receives the web processes' requests and carries them out on the runtime's users. Handle decodes
 * a request and posts it to the work queue, where ExecuteRequest looks up the user, makes the
 * change and answers. The stores are called with notify false, because the notification is sent
 * from here after the answer and leaves out the requester. Deletions, locks, unlocks and group
 * changes skip the local checks, which the requesting process makes on its side before it asks.
 */
#include "users/rpc/ServiceHandlerKDX.h"

#include "users/GroupTable.h"
#include "users/PasswordCipher.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserStoreKDX.h"
#include "users/UserDataBase.h"
#include "users/UserDataFile.h"
#include "users/rpc/Server.h"

#include "rpc/Exception.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

#include <algorithm>

namespace Usermanagement {
namespace Rpc {

// The operation must already be in the request, as it decides which fields are read. False means
// an operation without a field list here; a payload that is too short throws instead.
bool ReadRequest(Q2Q::detail::MarshallReader& reader, Request& request) {
  Q2Q::detail::FieldReader fields(reader);
  if (!RequestFields(fields, request)) return false;
  // The name of a deletion is not used: the id names the user.
  if (request.operation == RequestId::DeleteUser) request.name.clear();
  return true;
}

bool ServiceHandlerKDX::Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) {
  Request request;
  Q2Q::detail::MarshallReader reader(payload);
  const char* refused = nullptr;
  try {
    reader.Read8(request.operation);
    // Nobody logs in at the runtime from a web process: a login request
    // would let any peer try passwords and change who is logged in here.
    if (request.operation == RequestId::Login)
      refused = "is refused";
    else if (!ReadRequest(reader, request))
      refused = "is not served here";
  } catch (const Q2Q::detail::MarshallReadBufferUnderflow&) {
    refused = "ended early";
  }
  if (refused) {
    // The password may have been read before the request was turned down.
    Wipe(request.password);
    KPN_LOG(kq::Logger::Log::Warning, "Usermanagement")
        << "User management request " << unsigned(request.operation) << " " << refused << "; dropped\n";
    // A dropped request counts as handled but gets no reply, so its sender waits until its
    // time-out.
    return true;
  }
  // The work captures this pointer and not the handler, so the server lives until the request has
  // run even if the handler is gone by then.
  const boost::shared_ptr<Server> server = m_server;
  // The lambda is mutable because ExecuteRequest takes the request by non-const reference and
  // wipes the password in it.
  KPN::Utility::WorkQueue::Instance().Post(
      [server, connection, token, request]() mutable { ExecuteRequest(*server, connection, token, request); });
  // The work has its own copy of the request; this wipes the one left here.
  Wipe(request.password);
  return true;
}

namespace {

UserDataFile& File() { return UserDataFile::Instance(); }

// Reads the ids at the time of the call, so after a deletion it must be called once the user is
// gone.
std::vector<UserIdName> RemainingUsers(const UserDataBase& users) {
  std::vector<UserIdName> remaining;
  for (const auto& entry : users.GetUsers()) remaining.push_back(UserIdName{entry.second->id, entry.second->name});
  return remaining;
}

DataBaseSettings SettingsOf(const UserDataBase& users) {
  DataBaseSettings settings;
  settings.dataOffset = File().GetDataOffset();
  settings.maxUsers = users.maxUsers;
  settings.groupWords = File().GetGroupWords();
  settings.historyDepth = users.historyDepth;
  settings.entrySize = File().GetEntrySize();
  return settings;
}

// The user's history as the file holds it, at most the data base's depth.
std::vector<unsigned char> HistoryOf(UserDataBase& users, User& user, std::uint8_t wanted) {
  // With 5 entries wanted and a depth of 3, 3 are returned.
  const std::size_t entries = std::min<std::size_t>(wanted, users.historyDepth);
  std::vector<unsigned char> bytes(entries * HistoryEntrySize, 0);
  // When the file cannot be read the reply keeps its size, filled with zeros.
  if (!File().LoadHistory(user)) return bytes;
  for (std::size_t j = 0; j < entries; ++j) {
    const HistoryEntry entry = user.GetHistoryEntry(j);
    // Lowest byte first: 0x01020304 becomes 04 03 02 01. Entry j starts at j * HistoryEntrySize
    // and its block follows these four bytes. CheckPasswordHistory in the web process relies on
    // this layout.
    for (int b = 0; b < 4; ++b) bytes[j * HistoryEntrySize + b] = static_cast<unsigned char>(entry.encoding >> (8 * b));
    std::copy(entry.block.begin(), entry.block.end(), bytes.begin() + j * HistoryEntrySize + 4);
  }
  return bytes;
}

// The web process's count of failed logins. The lock it reports is taken
// only when the count has reached the group's maximum; no other flag of
// the user changes, and a lock is never lifted this way.
bool TakeBadLogins(UserDataBase& users, User& user, const Request& q) {
  // A user without a group has a maximum of 0, and with 0 no lock is taken. With a maximum of 3, a
  // reported lock is accepted at a count of 3 and ignored at 2.
  const uint32_t maximum = user.group ? user.group->Get(Group::kMaxFailedLogins) : 0;
  const bool lock = (q.flags & User::kLocked) != 0 && !user.locked && maximum != 0 && q.count >= maximum;
  // The count replaces the old one and must be set before RegisterBadLogin, which is given the
  // user and not the count.
  user.badLogins = q.count;
  users.RegisterBadLogin(user, lock, false);
  return true;
}

// The web process has checked the new password against its rules and the
// history; here it is only enciphered and stored.
bool StorePassword(UserDataBase& users, User& user, const std::string& password) {
  // StoreNewPassword is not part of the general store, hence the cast; with a different kind of
  // store the request fails.
  UserStoreKDX* store = dynamic_cast<UserStoreKDX*>(users.GetStore());
  PasswordBlock block;
  if (!store || (!user.dynamicPassword && !PasswordCipher::Encipher(1, password, block))) return false;
  return store->StoreNewPassword(user, block, password);
}

}  // namespace

// Runs on the work queue, some time after the request came in. The password is wiped at the end of
// the function and not sooner, because the notification of a password change still needs it.
void ExecuteRequest(Server& server, int connection, Q2Q::Token token, Request& q) {
  const ScopedWipe wipe(q.password);
  // User management may have been shut down since the request was posted; it then ends without a
  // reply.
  if (!Service::Exists() || !Service::Instance().IsInitialised()) return;
  using namespace RequestId;
  UserDataBase& users = UserDataBase::Instance();
  // A creation has no existing user to look up; for other operations null means that the id is
  // unknown here.
  User* user = q.operation == CreateUser ? nullptr : users.FindUserById(q.user);
  // Passed as the connection to leave out of the notifications.
  const int others = connection;
  KPN_LOG(kq::Logger::Log::Info, "Usermanagement")
      << "User management request " << unsigned(q.operation) << (user ? "" : " for no user") << "\n";
  // First the operations with a reply of their own form, each of which returns; those answered by
  // one byte follow in the second switch.
  switch (q.operation) {
    case DeserializeUsers: {
      UserListReply reply;
      for (const auto& entry : users.GetUsers()) reply.users.push_back(ToWireRecord(*entry.second));
      reply.settings = SettingsOf(users);
      server.AnswerUsers(connection, token, reply);
      return;
    }
    case GetUserPasswords: {
      PasswordHistoryReply reply;
      if (user) reply.history = HistoryOf(users, *user, q.count);
      server.AnswerHistory(connection, token, reply);
      return;
    }
    case CreateUser: {
      Group* group = GroupTable::Instance().GetGroup(q.group);
      User* creator = users.FindUserById(q.creator);
      // The rights are those of the web process's logged-in user, who
      // must exist here.
      const bool created = group && creator && users.CreateUser(q.name, q.password, group, creator, false);
      // CreateUser reports only success, so the new user is looked up by name to get the record
      // with its id. If none is found the record stays empty and the result is 0, which the
      // requester takes as a refusal.
      User* made = created ? users.FindUser(q.name) : nullptr;
      CreatedUserReply reply;
      reply.leading = RequestId::CreateUser;
      if (made) reply.user = ToWireRecord(*made);
      reply.result = made ? 1 : 0;
      server.AnswerCreated(connection, token, reply);
      if (made) server.CreateUser(reply.user, 1, others);
      return;
    }
    case DeleteUser: {
      bool deleted = false;
      if (user) {
        LogoutIfCurrent(user);
        // The name is passed as a copy, because a reference into the user would not outlast the
        // user's removal.
        deleted = users.DeleteUser(std::string(user->name), true, false);
      }
      RenumberingReply reply;
      // Collected after the deletion, so that the ids are the ones now valid.
      reply.users = RemainingUsers(users);
      reply.result = deleted ? 1 : 0;
      server.AnswerDeleted(connection, token, reply);
      // q.user is still the id from before the deletion, the one by which the other copies know
      // the user.
      if (deleted) server.DeleteUser(q.user, reply.users, others);
      return;
    }
    default: break;
  }
  // An unknown user is answered with 0 at once, which lets the cases below use the pointer freely.
  // ChangeLanguage is let through because it tests the pointer itself.
  if (!user && q.operation != ChangeLanguage) {
    server.AnswerByte(connection, token, 0);
    return;
  }
  // The cases share one pattern: make the change, answer the requester, then tell the others if it
  // succeeded.
  bool done = false;
  switch (q.operation) {
    case ResetBadLogins:
      done = users.ResetBadLogins(*user, false);
      server.AnswerByte(connection, token, done ? 1 : 0);
      if (done) server.ResetBadLogins(q.user, others);
      break;
    case ChangePassword:
      done = StorePassword(users, *user, q.password);
      server.AnswerByte(connection, token, done ? 1 : 0);
      if (done) server.ChangePassword(q.user, q.password, others);
      break;
    case RegisterBadLogins:
      done = TakeBadLogins(users, *user, q);
      server.AnswerByte(connection, token, 1);
      // Sends the runtime's own flags and not those of the request, so a reported lock that was
      // not accepted is not passed on.
      server.RegisterBadLogins(q.user, user->badLogins, user->GetFlags(), others);
      break;
    case AgeingStart: {
      // AgeingStart works on the user, so the day must be in place before the call; if it fails,
      // the earlier day is put back.
      const uint32_t before = user->ageingDay;
      user->ageingDay = q.day;
      done = Service::Instance().AgeingStart(*user, false);
      if (!done) user->ageingDay = before;
      server.AnswerByte(connection, token, done ? 1 : 0);
      if (done) server.AgeingStart(q.user, q.day, others);
      break;
    }
    case LockUser:
      // The user is logged out before the lock, and stays logged out even if the lock then fails.
      LogoutIfCurrent(user);
      done = users.LockUser(user, true, false);
      server.AnswerByte(connection, token, done ? 1 : 0);
      if (done) server.LockUser(q.user, others);
      break;
    case UnlockUser:
      done = users.UnlockUser(user, true, false);
      server.AnswerByte(connection, token, done ? 1 : 0);
      if (done) server.UnlockUser(q.user, others);
      break;
    case ChangeGroup: {
      Group* group = GroupTable::Instance().GetGroup(q.group);
      // An unknown group gives 0 and leaves the user's group unchanged.
      done = group && users.ChangeGroup(*user, *group, true, false);
      server.AnswerByte(connection, token, done ? 1 : 0);
      if (done) server.ChangeGroup(q.group, q.user, others);
      break;
    }
    case ChangeLanguage:
      // The web process's logged-in user changed the language.
      if (user) {
        // Set first, because WriteLanguage is given the user and no language of its own.
        user->language = q.language;
        done = File().WriteLanguage(*user);
      }
      server.AnswerByte(connection, token, done ? 1 : 0);
      if (done) server.ChangeLanguage(q.user, q.language, others);
      break;
    default: break;
  }
}

}  // namespace Rpc
}  // namespace Usermanagement
