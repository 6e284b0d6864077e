#include "users/rpc/UserRecords.h"

#include "users/GroupTable.h"
#include "users/User.h"

#include <algorithm>

namespace Usermanagement {
namespace Rpc {

std::size_t UserRecordSize(const UserWireRecord& record) { return 22 + record.name.size() + record.block.size(); }

void WriteUserRecord(Q2Q::detail::MarshallWriter& writer, const UserWireRecord& record)
{
    writer.Write32(record.id);
    writer.Write16(record.flags);
    writer.Write8(record.language);
    writer.Write8(record.badLogins);
    writer.WriteString(record.name);
    writer.Write32(record.ageingDay);
    writer.Write32(record.encoding);
    writer.WriteByteVector(record.block);
    writer.Write16(record.groupId);
}

void ReadUserRecord(Q2Q::detail::MarshallReader& reader, UserWireRecord& record)
{
    reader.Read32(record.id);
    reader.Read16(record.flags);
    reader.Read8(record.language);
    reader.Read8(record.badLogins);
    reader.ReadString(record.name);
    reader.Read32(record.ageingDay);
    reader.Read32(record.encoding);
    reader.ReadByteVector(record.block);
    reader.Read16(record.groupId);
}

std::size_t UserListSize(const std::vector<UserWireRecord>& users)
{
    std::size_t size = 2;
    for (const UserWireRecord& user : users)
        size += UserRecordSize(user);
    return size;
}

void WriteUserList(Q2Q::detail::MarshallWriter& writer, const std::vector<UserWireRecord>& users)
{
    writer.WriteCount(users.size());
    for (const UserWireRecord& user : users)
        WriteUserRecord(writer, user);
}

void ReadUserList(Q2Q::detail::MarshallReader& reader, std::vector<UserWireRecord>& users)
{
    std::uint16_t count = 0;
    reader.Read16(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        UserWireRecord user;
        ReadUserRecord(reader, user);
        users.push_back(std::move(user));
    }
}

void WriteSettings(Q2Q::detail::MarshallWriter& writer, const DataBaseSettings& settings)
{
    writer.Write32(settings.dataOffset);
    writer.Write16(settings.maxUsers);
    writer.Write8(settings.groupWords);
    writer.Write8(settings.historyDepth);
    writer.Write16(settings.entrySize);
}

void ReadSettings(Q2Q::detail::MarshallReader& reader, DataBaseSettings& settings)
{
    reader.Read32(settings.dataOffset);
    reader.Read16(settings.maxUsers);
    reader.Read8(settings.groupWords);
    reader.Read8(settings.historyDepth);
    reader.Read16(settings.entrySize);
}

std::size_t RenumberingListSize(const std::vector<UserIdName>& users)
{
    std::size_t size = 2;
    for (const UserIdName& user : users)
        size += 6 + user.name.size();
    return size;
}

void WriteRenumberingList(Q2Q::detail::MarshallWriter& writer, const std::vector<UserIdName>& users)
{
    writer.WriteCount(users.size());
    for (const UserIdName& user : users) {
        writer.Write32(user.id);
        writer.WriteString(user.name);
    }
}

void ReadRenumberingList(Q2Q::detail::MarshallReader& reader, std::vector<UserIdName>& users)
{
    std::uint16_t count = 0;
    reader.Read16(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        UserIdName user;
        reader.Read32(user.id);
        reader.ReadString(user.name);
        users.push_back(std::move(user));
    }
}

void ReadResult(Q2Q::detail::MarshallReader& reader, UserListReply& reply)
{
    reader.Read8(reply.leading);
    ReadUserList(reader, reply.users);
    ReadSettings(reader, reply.settings);
}

void ReadResult(Q2Q::detail::MarshallReader& reader, PasswordHistoryReply& reply)
{
    reader.Read8(reply.success);
    reader.ReadByteVector(reply.history);
}

void ReadResult(Q2Q::detail::MarshallReader& reader, CreatedUserReply& reply)
{
    reader.Read8(reply.leading);
    ReadUserRecord(reader, reply.user);
    reader.Read8(reply.result);
}

void ReadResult(Q2Q::detail::MarshallReader& reader, RenumberingReply& reply)
{
    reader.Read8(reply.leading);
    ReadRenumberingList(reader, reply.users);
    reader.Read8(reply.result);
}

UserWireRecord ToWireRecord(const User& user)
{
    UserWireRecord record;
    record.id = user.id;
    record.flags = user.GetFlags();
    record.language = user.language;
    record.badLogins = user.badLogins;
    record.name = user.name;
    record.ageingDay = user.ageingDay;
    record.encoding = user.encoding;
    record.block.assign(user.block.begin(), user.block.end());
    record.groupId = user.group ? user.group->id : 0;
    return record;
}

std::unique_ptr<User> FromWireRecord(const UserWireRecord& record, std::uint8_t historyDepth)
{
    Group* group = GroupTable::Instance().GetGroup(record.groupId);
    if (!group)
        return nullptr;
    std::unique_ptr<User> user(new User);
    user->id = record.id;
    user->SetFlags(record.flags);
    user->language = record.language;
    user->badLogins = record.badLogins;
    user->name = record.name;
    user->ageingDay = record.ageingDay;
    user->encoding = record.encoding;
    std::copy_n(record.block.begin(), std::min(record.block.size(), user->block.size()), user->block.begin());
    user->group = group;
    user->SetHistoryDepth(historyDepth);
    return user;
}

}  // namespace Rpc
}  // namespace Usermanagement
