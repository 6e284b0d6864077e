// The records of the user management service (Q2Q service 8): a whole user,
// the user list with the user data base's settings, the ids the users carry
// after a deletion and a user's password history, with their wire forms
// and the reply records the web side's waiters read. These payloads carry
// user names, passwords and password blocks: they are never logged.
#pragma once

#include "rpc/MarshallReader.h"
#include "rpc/MarshallWriter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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

// 22 bytes and the name's and the block's bytes (42 + n with a whole block).
std::size_t UserRecordSize(const UserWireRecord& record);
void WriteUserRecord(Q2Q::detail::MarshallWriter& writer, const UserWireRecord& record);
void ReadUserRecord(Q2Q::detail::MarshallReader& reader, UserWireRecord& record);
// The count, then the records.
std::size_t UserListSize(const std::vector<UserWireRecord>& users);
void WriteUserList(Q2Q::detail::MarshallWriter& writer, const std::vector<UserWireRecord>& users);
void ReadUserList(Q2Q::detail::MarshallReader& reader, std::vector<UserWireRecord>& users);
const std::size_t SettingsSize = 10;
void WriteSettings(Q2Q::detail::MarshallWriter& writer, const DataBaseSettings& settings);
void ReadSettings(Q2Q::detail::MarshallReader& reader, DataBaseSettings& settings);
// The count, then {id, name} per user.
std::size_t RenumberingListSize(const std::vector<UserIdName>& users);
void WriteRenumberingList(Q2Q::detail::MarshallWriter& writer, const std::vector<UserIdName>& users);
void ReadRenumberingList(Q2Q::detail::MarshallReader& reader, std::vector<UserIdName>& users);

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
