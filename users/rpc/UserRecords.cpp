#include "users/rpc/UserRecords.h"

#include "users/GroupTable.h"
#include "users/User.h"

#include <algorithm>

namespace Usermanagement {
namespace Rpc {

using Q2Q::detail::FieldReader;
using Q2Q::detail::FieldWriter;

std::size_t UserRecordSize(const UserWireRecord& record) {
  return Q2Q::detail::SizeOfFields([&record](auto& f) { UserRecordFields(f, record); });
}

void WriteUserRecord(Q2Q::detail::MarshallWriter& writer, const UserWireRecord& record) {
  FieldWriter fields(writer);
  UserRecordFields(fields, record);
}

void ReadUserRecord(Q2Q::detail::MarshallReader& reader, UserWireRecord& record) {
  FieldReader fields(reader);
  UserRecordFields(fields, record);
}

std::size_t UserListSize(const std::vector<UserWireRecord>& users) {
  return Q2Q::detail::SizeOfFields([&users](auto& f) { UserListFields(f, users); });
}

void ReadResult(Q2Q::detail::MarshallReader& reader, UserListReply& reply) {
  FieldReader fields(reader);
  UserListReplyFields(fields, reply);
}

void ReadResult(Q2Q::detail::MarshallReader& reader, PasswordHistoryReply& reply) {
  FieldReader fields(reader);
  PasswordHistoryReplyFields(fields, reply);
}

void ReadResult(Q2Q::detail::MarshallReader& reader, CreatedUserReply& reply) {
  FieldReader fields(reader);
  CreatedUserReplyFields(fields, reply);
}

void ReadResult(Q2Q::detail::MarshallReader& reader, RenumberingReply& reply) {
  FieldReader fields(reader);
  RenumberingReplyFields(fields, reply);
}

UserWireRecord ToWireRecord(const User& user) {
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

std::unique_ptr<User> FromWireRecord(const UserWireRecord& record, std::uint8_t historyDepth) {
  Group* group = GroupTable::Instance().GetGroup(record.groupId);
  if (!group) return nullptr;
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
