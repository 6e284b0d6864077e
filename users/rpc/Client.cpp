/*
 * Turns calls into requests to the user management service and blocks until the reply is there or
 * the wait ends. A public method fills a Request with its operation and the fields that belong to
 * it; Call wraps the caller's result in a waiter, and Send measures, writes and waits. Operations
 * answered by one byte go through CallForByte, while those with a larger reply return whether it
 * came and leave the verdict inside the reply.
 */
#include "users/rpc/Client.h"

#include "users/Service.h"

#include "rpc/ResponseWaiter.h"
#include "rpc/RpcClient.h"
#include "utility/Log.h"

#include <exception>

namespace Usermanagement {
namespace Rpc {

bool Client::Send(const Request& request, Q2Q::detail::ResponseWaiter& waiter) {
  if (!m_rpc) return false;
  // Starts as not sent, so that an exception below ends in the failure branch as well; such a
  // request is logged twice, once with its cause.
  int call = Q2Q::CallNoTransport;
  try {
    // The 1 is the operation byte. The rest is measured with the same RequestFields that writes
    // it, so size and content stay in step when a field is added.
    const std::size_t size = 1 + Q2Q::detail::SizeOfFields([&request](auto& f) { RequestFields(f, request); });
    call = m_rpc->Call(
        ServiceId, size,
        [&request](Q2Q::detail::MarshallWriter& writer) {
          // The operation goes first because the receiver reads it before it can tell which fields
          // follow.
          writer.Write8(request.operation);
          Q2Q::detail::FieldWriter fields(writer);
          RequestFields(fields, request);
        },
        waiter);
  } catch (const std::exception& e) {
    // A text too long for its length field: nothing was sent.
    KPN_LOG(kq::Logger::Log::Error, "Usermanagement")
        << "User management request " << unsigned(request.operation) << " not sent: " << e.what() << "\n";
  }
  if (call != Q2Q::CallOk) {
    KPN_LOG(kq::Logger::Log::Warning, "Usermanagement")
        << "User management request " << unsigned(request.operation)
        << (call == Q2Q::CallTimedOut ? " not answered in time\n" : " not sent\n");
    return false;
  }
  return true;
}

// The waiter refers to the caller's result, which must therefore live until Send returns. True
// says that a reply came, not that the runtime agreed to the request.
template <class Result>
bool Client::Call(const Request& request, Result& result) {
  Q2Q::detail::ResultResponseWaiter<Result> waiter(result);
  if (Send(request, waiter)) return true;
  // Clears whatever the caller had put in or an incomplete reply may have left.
  result = Result();
  return false;
}

namespace {

// The remaining fields keep their defaults; the caller sets those its operation needs.
Request ForUser(std::uint8_t operation, std::uint32_t user) {
  Request request;
  request.operation = operation;
  request.user = user;
  return request;
}

}  // namespace

// A 0 can mean not sent, not answered or refused; callers cannot tell these apart by the value.
std::uint8_t Client::CallForByte(const Request& request) {
  std::uint8_t result = 0;
  Call(request, result);
  return result;
}

bool Client::DeserializeUsers(UserListReply& reply) {
  Request request;
  request.operation = RequestId::DeserializeUsers;
  return Call(request, reply);
}

std::uint8_t Client::ResetBadLogins(std::uint32_t user) {
  return CallForByte(ForUser(RequestId::ResetBadLogins, user));
}

bool Client::GetUserPasswords(std::uint32_t user, std::uint8_t entries, PasswordHistoryReply& reply) {
  Request request = ForUser(RequestId::GetUserPasswords, user);
  // The number of entries wanted. The runtime caps it at its own history depth, so the reply can
  // be shorter.
  request.count = entries;
  return Call(request, reply);
}

std::uint8_t Client::ChangePassword(std::uint32_t user, const std::string& password) {
  Request request = ForUser(RequestId::ChangePassword, user);
  // The request holds its own copy of the password, needed until the call returns and wiped
  // straight afterwards.
  request.password = password;
  const std::uint8_t result = CallForByte(request);
  Wipe(request.password);
  return result;
}

// Sends the total count and not an increase. Of the flags the runtime looks at User::kLocked
// alone.
std::uint8_t Client::RegisterBadLogins(std::uint32_t user, std::uint8_t count, std::uint16_t flags) {
  Request request = ForUser(RequestId::RegisterBadLogins, user);
  request.count = count;
  request.flags = flags;
  return CallForByte(request);
}

std::uint8_t Client::AgeingStart(std::uint32_t user, std::uint32_t day) {
  Request request = ForUser(RequestId::AgeingStart, user);
  request.day = day;
  return CallForByte(request);
}

// True means that the reply arrived. Whether the user exists now is in reply.result, which the
// caller must look at too.
bool Client::CreateUser(const std::string& name, const std::string& password, std::uint16_t group,
                        std::uint32_t creator, CreatedUserReply& reply) {
  Request request;
  request.operation = RequestId::CreateUser;
  request.name = name;
  request.password = password;
  request.group = group;
  request.creator = creator;
  const bool sent = Call(request, reply);
  Wipe(request.password);
  return sent;
}

// The user is found by id in the runtime. As with creation, reply.result tells whether the
// deletion took place.
bool Client::DeleteUser(const std::string& name, std::uint32_t user, RenumberingReply& reply) {
  Request request = ForUser(RequestId::DeleteUser, user);
  request.name = name;
  return Call(request, reply);
}

std::uint8_t Client::LockUser(std::uint32_t user) { return CallForByte(ForUser(RequestId::LockUser, user)); }

std::uint8_t Client::UnlockUser(std::uint32_t user) { return CallForByte(ForUser(RequestId::UnlockUser, user)); }

std::uint8_t Client::ChangeGroup(std::uint16_t group, std::uint32_t user) {
  Request request = ForUser(RequestId::ChangeGroup, user);
  request.group = group;
  return CallForByte(request);
}

std::uint8_t Client::ChangeLanguage(std::uint32_t user, std::uint8_t language) {
  Request request = ForUser(RequestId::ChangeLanguage, user);
  request.language = language;
  return CallForByte(request);
}

}  // namespace Rpc
}  // namespace Usermanagement
