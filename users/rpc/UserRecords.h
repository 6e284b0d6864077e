// The records of the user management service (Q2Q service 8): a whole user,
// the user list with the user data base's settings, the ids the users carry
// after a deletion and a user's password history, with their wire forms
// and the reply records the web side's waiters read. These payloads carry
// user names, passwords and password blocks: they are never logged.
#pragma once

#include "rpc/MarshallFields.h"
#include "rpc/MarshallReader.h"
#include "rpc/MarshallWriter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Usermanagement {

class User;

namespace Rpc {

const std::uint8_t ServiceId = 8;

// Towards the runtime.
namespace RequestId {
const std::uint8_t DeserializeUsers = 0, ResetBadLogins = 1, Login = 2, GetUserPasswords = 3, ChangePassword = 4,
                   RegisterBadLogins = 5, AgeingStart = 6, CreateUser = 7, DeleteUser = 8, LockUser = 9,
                   UnlockUser = 10, ChangeGroup = 11, ChangeLanguage = 12;
}

// Towards the web processes.
namespace NotificationId {
const std::uint8_t ResetBadLoginsKVB = 1, ChangePasswordKVB = 4, RegisterBadLoginsKVB = 5, AgeingStartKVB = 6,
                   CreateUserKVB = 7, DeleteUserKVB = 8, LockUserKVB = 9, UnlockUserKVB = 10, ChangeGroupKVB = 11,
                   ChangeLanguageKVB = 12;
}

// Bytes of one history entry: the encoding and the 20-byte block.
const std::size_t HistoryEntrySize = 24;

struct UserWireRecord {
  std::uint32_t id = 0;
  std::uint16_t flags = 0;
  std::uint8_t language = 0;
  std::uint8_t badLogins = 0;
  std::string name;
  std::uint32_t ageingDay = 0;
  std::uint32_t encoding = 0;
  std::vector<unsigned char> block;
  std::uint16_t groupId = 0;
};

struct UserIdName {
  std::uint32_t id = 0;
  std::string name;
};

// The user data base's settings as the user data file's header gives them.
struct DataBaseSettings {
  std::uint32_t dataOffset = 0;
  std::uint16_t maxUsers = 0;
  std::uint8_t groupWords = 0;
  std::uint8_t historyDepth = 0;
  std::uint16_t entrySize = 0;
};

struct UserListReply {
  std::uint8_t leading = 0;
  std::vector<UserWireRecord> users;
  DataBaseSettings settings;
};

struct PasswordHistoryReply {
  std::uint8_t success = 0;
  std::vector<unsigned char> history;
};

struct CreatedUserReply {
  std::uint8_t leading = 0;
  UserWireRecord user;
  std::uint8_t result = 0;
};

struct RenumberingReply {
  std::uint8_t leading = 0;
  std::vector<UserIdName> users;
  std::uint8_t result = 0;
};

// A web process's request: the fields its operation has.
struct Request {
  std::uint8_t operation = 0;
  std::uint32_t user = 0;
  std::uint16_t group = 0;
  std::uint8_t count = 0;
  std::uint16_t flags = 0;
  std::uint32_t day = 0;
  std::uint8_t language = 0;
  std::uint32_t creator = 0;
  std::string name;
  std::string password;
};

// A notification of the serving runtime: the fields its operation has.
struct Notification {
  std::uint8_t operation = 0;
  std::uint32_t user = 0;
  std::uint16_t group = 0;
  std::uint8_t count = 0;
  std::uint16_t flags = 0;
  std::uint32_t day = 0;
  std::uint8_t language = 0;
  std::uint8_t result = 0;
  std::string password;
  UserWireRecord record;
  std::vector<UserIdName> remaining;
};

// The field lists of the records (see rpc/MarshallFields.h): each sizes,
// writes and reads its record.

// 22 bytes and the name's and the block's bytes (42 + n with a whole block).
template <class Fields, class Record>
void UserRecordFields(Fields& f, Record& r) {
  f.U32(r.id);
  f.U16(r.flags);
  f.U8(r.language);
  f.U8(r.badLogins);
  f.String(r.name);
  f.U32(r.ageingDay);
  f.U32(r.encoding);
  f.Bytes(r.block);
  f.U16(r.groupId);
}

template <class Fields, class Record>
void UserIdNameFields(Fields& f, Record& r) {
  f.U32(r.id);
  f.String(r.name);
}

template <class Fields, class Record>
void SettingsFields(Fields& f, Record& r) {
  f.U32(r.dataOffset);
  f.U16(r.maxUsers);
  f.U8(r.groupWords);
  f.U8(r.historyDepth);
  f.U16(r.entrySize);
}

// The count, then the records.
template <class Fields, class Users>
void UserListFields(Fields& f, Users& users) {
  f.List(users, [](auto& itemFields, auto& user) { UserRecordFields(itemFields, user); });
}

// The count, then {id, name} per user.
template <class Fields, class Users>
void RenumberingListFields(Fields& f, Users& users) {
  f.List(users, [](auto& itemFields, auto& user) { UserIdNameFields(itemFields, user); });
}

template <class Fields, class Reply>
void UserListReplyFields(Fields& f, Reply& r) {
  f.U8(r.leading);
  UserListFields(f, r.users);
  SettingsFields(f, r.settings);
}

template <class Fields, class Reply>
void PasswordHistoryReplyFields(Fields& f, Reply& r) {
  f.U8(r.success);
  f.Bytes(r.history);
}

template <class Fields, class Reply>
void CreatedUserReplyFields(Fields& f, Reply& r) {
  f.U8(r.leading);
  UserRecordFields(f, r.user);
  f.U8(r.result);
}

template <class Fields, class Reply>
void RenumberingReplyFields(Fields& f, Reply& r) {
  f.U8(r.leading);
  RenumberingListFields(f, r.users);
  f.U8(r.result);
}

// The changes of one user that travel alike both ways, as a request of a
// web process and as the serving runtime's notification of the others
// (their request and notification ids are the same); false for any other
// id.
template <class Fields, class Message>
bool UserChangeFields(Fields& f, Message& m) {
  using namespace RequestId;
  switch (m.operation) {
    case ResetBadLogins:
    case LockUser:
    case UnlockUser: f.U32(m.user); return true;
    case ChangePassword:
      f.U32(m.user);
      f.String(m.password);
      return true;
    case RegisterBadLogins:
      f.U32(m.user);
      f.U8(m.count);
      f.U16(m.flags);
      return true;
    case AgeingStart:
      f.U32(m.user);
      f.U32(m.day);
      return true;
    case ChangeGroup:
      f.U16(m.group);
      f.U32(m.user);
      return true;
    case ChangeLanguage:
      f.U32(m.user);
      f.U8(m.language);
      return true;
    default: return false;
  }
}

// The fields after the operation byte; false for an operation that has no
// request form (the login, which the runtime refuses, and unknown ids).
template <class Fields, class Q>
bool RequestFields(Fields& f, Q& q) {
  using namespace RequestId;
  switch (q.operation) {
    case DeserializeUsers:
      // The request has no fields of its own; its one byte is always 0
      // and nobody reads it.
      if constexpr (!std::is_same<Fields, Q2Q::detail::FieldReader>::value) f.U8(0);
      return true;
    case GetUserPasswords:
      f.U32(q.user);
      f.U8(q.count);
      return true;
    case CreateUser:
      f.String(q.name);
      f.String(q.password);
      f.U16(q.group);
      f.U32(q.creator);
      return true;
    case DeleteUser:
      f.String(q.name);
      f.U32(q.user);
      return true;
    default: return UserChangeFields(f, q);
  }
}

// The fields after the operation byte; false for an id that is no
// notification.
template <class Fields, class N>
bool NotificationFields(Fields& f, N& n) {
  using namespace NotificationId;
  switch (n.operation) {
    case CreateUserKVB:
      UserRecordFields(f, n.record);
      f.U8(n.result);
      return true;
    case DeleteUserKVB:
      f.U32(n.user);
      RenumberingListFields(f, n.remaining);
      return true;
    case RequestId::DeserializeUsers:
    case RequestId::Login:
    case RequestId::GetUserPasswords: return false;
    default: return UserChangeFields(f, n);
  }
}

std::size_t UserRecordSize(const UserWireRecord& record);
void WriteUserRecord(Q2Q::detail::MarshallWriter& writer, const UserWireRecord& record);
void ReadUserRecord(Q2Q::detail::MarshallReader& reader, UserWireRecord& record);
std::size_t UserListSize(const std::vector<UserWireRecord>& users);

// The replies, read by the web side's response waiters.
void ReadResult(Q2Q::detail::MarshallReader& reader, UserListReply& reply);
void ReadResult(Q2Q::detail::MarshallReader& reader, PasswordHistoryReply& reply);
void ReadResult(Q2Q::detail::MarshallReader& reader, CreatedUserReply& reply);
void ReadResult(Q2Q::detail::MarshallReader& reader, RenumberingReply& reply);

UserWireRecord ToWireRecord(const User& user);
// A new user of the record: its group from the group table (none: null is
// returned), the history slots of the depth, the first 20 block bytes (a
// shorter block leaves the rest zero).
std::unique_ptr<User> FromWireRecord(const UserWireRecord& record, std::uint8_t historyDepth);

}  // namespace Rpc
}  // namespace Usermanagement
