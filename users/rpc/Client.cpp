#include "users/rpc/Client.h"

#include "rpc/ResponseWaiter.h"
#include "rpc/RpcClient.h"
#include "utility/Log.h"

#include <exception>

namespace Usermanagement {
namespace Rpc {

template <class Result, class Writer>
bool Client::Call(std::uint8_t operation, std::size_t size, const Writer& write, Result& result)
{
    if (!rpc_)
        return false;
    int call = Q2Q::CallNoTransport;
    try {
        Q2Q::detail::ResultResponseWaiter<Result> waiter(result);
        call = rpc_->Call(ServiceId, size,
                          [operation, &write](Q2Q::detail::MarshallWriter& writer) {
                              writer.Write8(operation);
                              write(writer);
                          },
                          waiter);
    } catch (const std::exception& e) {
        // A text too long for its length field: nothing was sent.
        KPN_LOG(kq::Logger::Log::Error, "Usermanagement")
            << "User management request " << unsigned(operation) << " not sent: " << e.what() << "\n";
    }
    if (call != Q2Q::CallOk) {
        KPN_LOG(kq::Logger::Log::Warning, "Usermanagement")
            << "User management request " << unsigned(operation)
            << (call == Q2Q::CallTimedOut ? " not answered in time\n" : " not sent\n");
        result = Result();
        return false;
    }
    return true;
}

std::uint8_t Client::CallForByte(std::uint8_t operation, std::uint32_t user)
{
    std::uint8_t result = 0;
    Call(operation, 5, [user](Q2Q::detail::MarshallWriter& w) { w.Write32(user); }, result);
    return result;
}

bool Client::DeserializeUsers(UserListReply& reply)
{
    return Call(RequestId::DeserializeUsers, 2, [](Q2Q::detail::MarshallWriter& w) { w.Write8(0); }, reply);
}

std::uint8_t Client::ResetBadLogins(std::uint32_t user) { return CallForByte(RequestId::ResetBadLogins, user); }

bool Client::GetUserPasswords(std::uint32_t user, std::uint8_t entries, PasswordHistoryReply& reply)
{
    return Call(RequestId::GetUserPasswords, 6,
                [user, entries](Q2Q::detail::MarshallWriter& w) {
                    w.Write32(user);
                    w.Write8(entries);
                },
                reply);
}

std::uint8_t Client::ChangePassword(std::uint32_t user, const std::string& password)
{
    std::uint8_t result = 0;
    Call(RequestId::ChangePassword, 7 + password.size(),
         [user, &password](Q2Q::detail::MarshallWriter& w) {
             w.Write32(user);
             w.WriteString(password);
         },
         result);
    return result;
}

std::uint8_t Client::RegisterBadLogins(std::uint32_t user, std::uint8_t count, std::uint16_t flags)
{
    std::uint8_t result = 0;
    Call(RequestId::RegisterBadLogins, 8,
         [user, count, flags](Q2Q::detail::MarshallWriter& w) {
             w.Write32(user);
             w.Write8(count);
             w.Write16(flags);
         },
         result);
    return result;
}

std::uint8_t Client::AgeingStart(std::uint32_t user, std::uint32_t day)
{
    std::uint8_t result = 0;
    Call(RequestId::AgeingStart, 9,
         [user, day](Q2Q::detail::MarshallWriter& w) {
             w.Write32(user);
             w.Write32(day);
         },
         result);
    return result;
}

bool Client::CreateUser(const std::string& name, const std::string& password, std::uint16_t group,
                        std::uint32_t creator, CreatedUserReply& reply)
{
    return Call(RequestId::CreateUser, 11 + name.size() + password.size(),
                [&name, &password, group, creator](Q2Q::detail::MarshallWriter& w) {
                    w.WriteString(name);
                    w.WriteString(password);
                    w.Write16(group);
                    w.Write32(creator);
                },
                reply);
}

bool Client::DeleteUser(const std::string& name, std::uint32_t user, RenumberingReply& reply)
{
    return Call(RequestId::DeleteUser, 7 + name.size(),
                [&name, user](Q2Q::detail::MarshallWriter& w) {
                    w.WriteString(name);
                    w.Write32(user);
                },
                reply);
}

std::uint8_t Client::LockUser(std::uint32_t user) { return CallForByte(RequestId::LockUser, user); }

std::uint8_t Client::UnlockUser(std::uint32_t user) { return CallForByte(RequestId::UnlockUser, user); }

std::uint8_t Client::ChangeGroup(std::uint16_t group, std::uint32_t user)
{
    std::uint8_t result = 0;
    Call(RequestId::ChangeGroup, 7,
         [group, user](Q2Q::detail::MarshallWriter& w) {
             w.Write16(group);
             w.Write32(user);
         },
         result);
    return result;
}

std::uint8_t Client::ChangeLanguage(std::uint32_t user, std::uint8_t language)
{
    std::uint8_t result = 0;
    Call(RequestId::ChangeLanguage, 6,
         [user, language](Q2Q::detail::MarshallWriter& w) {
             w.Write32(user);
             w.Write8(language);
         },
         result);
    return result;
}

}  // namespace Rpc
}  // namespace Usermanagement
