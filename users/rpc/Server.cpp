#include "users/rpc/Server.h"

#include "rpc/FrameHeader.h"
#include "rpc/RpcClient.h"
#include "utility/Log.h"

#include <exception>

namespace Usermanagement {
namespace Rpc {

int Server::Notify(int except, std::uint8_t operation, std::size_t size, const PayloadWriter& write)
{
    if (!rpc_)
        return Q2Q::CallNoTransport;
    const auto payload = [operation, &write](Q2Q::detail::MarshallWriter& writer) {
        writer.Write8(operation);
        write(writer);
    };
    try {
        return except == Everyone ? rpc_->Notify(ServiceId, size, payload)
                                  : rpc_->NotifyAllBut(except, ServiceId, size, payload);
    } catch (const std::exception& e) {
        KPN_LOG(kq::Logger::Log::Error, "Usermanagement")
            << "User management notification " << unsigned(operation) << " not sent: " << e.what() << "\n";
        return Q2Q::CallNoTransport;
    }
}

int Server::Answer(int connection, Q2Q::Token token, std::size_t size, const PayloadWriter& write)
{
    if (!rpc_)
        return Q2Q::CallNoTransport;
    try {
        return rpc_->SendTo(connection, Q2Q::detail::CompletionServiceId, token.Value(), size, write);
    } catch (const std::exception& e) {
        // The requester gives up after its time-out.
        KPN_LOG(kq::Logger::Log::Error, "Usermanagement") << "User management reply not sent: " << e.what() << "\n";
        return Q2Q::CallNoTransport;
    }
}

int Server::ResetBadLogins(std::uint32_t user, int except)
{
    return Notify(except, NotificationId::ResetBadLoginsKVB, 5, [user](Q2Q::detail::MarshallWriter& w) { w.Write32(user); });
}

int Server::ChangePassword(std::uint32_t user, const std::string& password, int except)
{
    return Notify(except, NotificationId::ChangePasswordKVB, 7 + password.size(),
                  [user, &password](Q2Q::detail::MarshallWriter& w) {
                      w.Write32(user);
                      w.WriteString(password);
                  });
}

int Server::RegisterBadLogins(std::uint32_t user, std::uint8_t count, std::uint16_t flags, int except)
{
    return Notify(except, NotificationId::RegisterBadLoginsKVB, 8, [user, count, flags](Q2Q::detail::MarshallWriter& w) {
        w.Write32(user);
        w.Write8(count);
        w.Write16(flags);
    });
}

int Server::AgeingStart(std::uint32_t user, std::uint32_t day, int except)
{
    return Notify(except, NotificationId::AgeingStartKVB, 9, [user, day](Q2Q::detail::MarshallWriter& w) {
        w.Write32(user);
        w.Write32(day);
    });
}

int Server::CreateUser(const UserWireRecord& user, std::uint8_t result, int except)
{
    return Notify(except, NotificationId::CreateUserKVB, 2 + UserRecordSize(user),
                  [&user, result](Q2Q::detail::MarshallWriter& w) {
                      WriteUserRecord(w, user);
                      w.Write8(result);
                  });
}

int Server::DeleteUser(std::uint32_t user, const std::vector<UserIdName>& remaining, int except)
{
    return Notify(except, NotificationId::DeleteUserKVB, 5 + RenumberingListSize(remaining),
                  [user, &remaining](Q2Q::detail::MarshallWriter& w) {
                      w.Write32(user);
                      WriteRenumberingList(w, remaining);
                  });
}

int Server::LockUser(std::uint32_t user, int except)
{
    return Notify(except, NotificationId::LockUserKVB, 5, [user](Q2Q::detail::MarshallWriter& w) { w.Write32(user); });
}

int Server::UnlockUser(std::uint32_t user, int except)
{
    return Notify(except, NotificationId::UnlockUserKVB, 5, [user](Q2Q::detail::MarshallWriter& w) { w.Write32(user); });
}

int Server::ChangeGroup(std::uint16_t group, std::uint32_t user, int except)
{
    return Notify(except, NotificationId::ChangeGroupKVB, 7, [group, user](Q2Q::detail::MarshallWriter& w) {
        w.Write16(group);
        w.Write32(user);
    });
}

int Server::ChangeLanguage(std::uint32_t user, std::uint8_t language, int except)
{
    return Notify(except, NotificationId::ChangeLanguageKVB, 6, [user, language](Q2Q::detail::MarshallWriter& w) {
        w.Write32(user);
        w.Write8(language);
    });
}

int Server::AnswerByte(int connection, Q2Q::Token token, std::uint8_t value)
{
    return rpc_ ? rpc_->SendCompletionByte(connection, token, value) : int(Q2Q::CallNoTransport);
}

int Server::AnswerUsers(int connection, Q2Q::Token token, const std::vector<UserWireRecord>& users,
                        const DataBaseSettings& settings)
{
    return Answer(connection, token, 1 + UserListSize(users) + SettingsSize,
                  [&users, &settings](Q2Q::detail::MarshallWriter& w) {
                      w.Write8(0);
                      WriteUserList(w, users);
                      WriteSettings(w, settings);
                  });
}

int Server::AnswerHistory(int connection, Q2Q::Token token, const std::vector<unsigned char>& history)
{
    return Answer(connection, token, 3 + history.size(), [&history](Q2Q::detail::MarshallWriter& w) {
        w.Write8(0);
        w.WriteByteVector(history);
    });
}

int Server::AnswerCreated(int connection, Q2Q::Token token, const UserWireRecord& user, std::uint8_t result)
{
    return Answer(connection, token, 2 + UserRecordSize(user), [&user, result](Q2Q::detail::MarshallWriter& w) {
        w.Write8(RequestId::CreateUser);
        WriteUserRecord(w, user);
        w.Write8(result);
    });
}

int Server::AnswerDeleted(int connection, Q2Q::Token token, const std::vector<UserIdName>& remaining,
                          std::uint8_t result)
{
    return Answer(connection, token, 2 + RenumberingListSize(remaining),
                  [&remaining, result](Q2Q::detail::MarshallWriter& w) {
                      w.Write8(0);
                      WriteRenumberingList(w, remaining);
                      w.Write8(result);
                  });
}

}  // namespace Rpc
}  // namespace Usermanagement
