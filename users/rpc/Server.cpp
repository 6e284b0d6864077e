/*
 * Writes the runtime's replies to single web processes and its notifications to many of them.
 * Notifications are built as a Notification and go out through Notify, which puts the operation
 * byte in front of the fields. Larger replies pass through Answer, which sends the fields alone
 * under the requester's token, and one-byte replies go directly to the RPC client. Failures to
 * build or send in Notify and Answer are returned as a code, so a change already made is not
 * interrupted by an exception from here.
 */
#include "users/rpc/Server.h"

#include "users/Service.h"

#include "rpc/FrameHeader.h"
#include "rpc/RpcClient.h"
#include "utility/Log.h"

#include <exception>

namespace Usermanagement {
namespace Rpc {

int Server::Notify(int except, const Notification& notification) {
  if (!m_rpc) return Q2Q::CallNoTransport;
  // Runs while the RPC client writes, and must produce exactly the bytes counted in size below:
  // one for the operation, then the fields.
  const auto payload = [&notification](Q2Q::detail::MarshallWriter& writer) {
    writer.Write8(notification.operation);
    Q2Q::detail::FieldWriter fields(writer);
    NotificationFields(fields, notification);
  };
  try {
    const std::size_t size =
        1 + Q2Q::detail::SizeOfFields([&notification](auto& f) { NotificationFields(f, notification); });
    // With the default of -1 each web process is told. With except at 3, connection 3 is left out,
    // since it learns the outcome from its own reply.
    return except == Everyone ? m_rpc->Notify(ServiceId, size, payload)
                              : m_rpc->NotifyAllBut(except, ServiceId, size, payload);
  } catch (const std::exception& e) {
    KPN_LOG(kq::Logger::Log::Error, "Usermanagement")
        << "User management notification " << unsigned(notification.operation) << " not sent: " << e.what() << "\n";
    return Q2Q::CallNoTransport;
  }
}

// The field list is run twice, once to measure and once to write, so it must list the same fields
// both times. No operation byte is added: the token tells the requester which call the reply
// belongs to.
template <class FieldList>
int Server::Answer(int connection, Q2Q::Token token, const FieldList& fieldList) {
  if (!m_rpc) return Q2Q::CallNoTransport;
  try {
    return m_rpc->SendTo(connection, Q2Q::detail::CompletionServiceId, token.Value(),
                         Q2Q::detail::SizeOfFields(fieldList), [&fieldList](Q2Q::detail::MarshallWriter& writer) {
                           Q2Q::detail::FieldWriter fields(writer);
                           fieldList(fields);
                         });
  } catch (const std::exception& e) {
    // The requester gives up after its time-out.
    KPN_LOG(kq::Logger::Log::Error, "Usermanagement") << "User management reply not sent: " << e.what() << "\n";
    return Q2Q::CallNoTransport;
  }
}

namespace {

// Fields that are not set here keep their defaults; the callers add what their operation carries.
Notification ForUser(std::uint8_t operation, std::uint32_t user) {
  Notification notification;
  notification.operation = operation;
  notification.user = user;
  return notification;
}

}  // namespace

int Server::ResetBadLogins(std::uint32_t user, int except) {
  return Notify(except, ForUser(NotificationId::ResetBadLoginsKVB, user));
}

int Server::ChangePassword(std::uint32_t user, const std::string& password, int except) {
  Notification notification = ForUser(NotificationId::ChangePasswordKVB, user);
  notification.password = password;
  // The result is kept in a variable so that the notification's copy of the password can be wiped
  // before returning.
  const int sent = Notify(except, notification);
  Wipe(notification.password);
  return sent;
}

// Count and flags are the user's state after the change, not a difference, so a repeated
// notification describes the same state.
int Server::RegisterBadLogins(std::uint32_t user, std::uint8_t count, std::uint16_t flags, int except) {
  Notification notification = ForUser(NotificationId::RegisterBadLoginsKVB, user);
  notification.count = count;
  notification.flags = flags;
  return Notify(except, notification);
}

int Server::AgeingStart(std::uint32_t user, std::uint32_t day, int except) {
  Notification notification = ForUser(NotificationId::AgeingStartKVB, user);
  notification.day = day;
  return Notify(except, notification);
}

int Server::CreateUser(const UserWireRecord& user, std::uint8_t result, int except) {
  // The id is sent twice, as the notification's user and inside the record, both from the same
  // source.
  Notification notification = ForUser(NotificationId::CreateUserKVB, user.id);
  notification.record = user;
  notification.result = result;
  return Notify(except, notification);
}

// The first argument is the id the user had before the deletion. The list holds the ids of the
// others afterwards, which may have moved, with names to match them by.
int Server::DeleteUser(std::uint32_t user, const std::vector<UserIdName>& remaining, int except) {
  Notification notification = ForUser(NotificationId::DeleteUserKVB, user);
  notification.remaining = remaining;
  return Notify(except, notification);
}

int Server::LockUser(std::uint32_t user, int except) {
  return Notify(except, ForUser(NotificationId::LockUserKVB, user));
}

int Server::UnlockUser(std::uint32_t user, int except) {
  return Notify(except, ForUser(NotificationId::UnlockUserKVB, user));
}

// The group comes before the user, as in the client's request of the same name; the types do not
// catch a swap.
int Server::ChangeGroup(std::uint16_t group, std::uint32_t user, int except) {
  Notification notification = ForUser(NotificationId::ChangeGroupKVB, user);
  notification.group = group;
  return Notify(except, notification);
}

int Server::ChangeLanguage(std::uint32_t user, std::uint8_t language, int except) {
  Notification notification = ForUser(NotificationId::ChangeLanguageKVB, user);
  notification.language = language;
  return Notify(except, notification);
}

// Used for operations whose whole result is one byte, where 0 stands for a refusal or a failed
// change.
int Server::AnswerByte(int connection, Q2Q::Token token, std::uint8_t value) {
  return m_rpc ? m_rpc->SendCompletionByte(connection, token, value) : int(Q2Q::CallNoTransport);
}

// The lambda refers to the reply without copying it. That holds because Answer is done with the
// field list when it returns; the same applies to the three replies below.
int Server::AnswerUsers(int connection, Q2Q::Token token, const UserListReply& reply) {
  return Answer(connection, token, [&reply](auto& f) { UserListReplyFields(f, reply); });
}

// For a user who does not exist the history is empty, and it is still sent so that the requester
// need not wait for its time-out.
int Server::AnswerHistory(int connection, Q2Q::Token token, const PasswordHistoryReply& reply) {
  return Answer(connection, token, [&reply](auto& f) { PasswordHistoryReplyFields(f, reply); });
}

int Server::AnswerCreated(int connection, Q2Q::Token token, const CreatedUserReply& reply) {
  return Answer(connection, token, [&reply](auto& f) { CreatedUserReplyFields(f, reply); });
}

// The list of users is sent even when the deletion failed; the result in the reply tells the
// requester whether to use it.
int Server::AnswerDeleted(int connection, Q2Q::Token token, const RenumberingReply& reply) {
  return Answer(connection, token, [&reply](auto& f) { RenumberingReplyFields(f, reply); });
}

}  // namespace Rpc
}  // namespace Usermanagement
