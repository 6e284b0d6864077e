// The web process's requests of the user management service. Each waits
// for its reply up to the RPC client's response time; one that cannot be
// sent or is not answered reports 0 and leaves its reply at its zeros.
#pragma once

#include "users/rpc/UserRecords.h"

#include <boost/shared_ptr.hpp>

namespace Q2Q {
class RpcClient;
}

namespace Usermanagement {
namespace Rpc {

class Client {
public:
    explicit Client(const boost::shared_ptr<Q2Q::RpcClient>& rpc) : rpc_(rpc) {}

    bool DeserializeUsers(UserListReply& reply);
    std::uint8_t ResetBadLogins(std::uint32_t user);
    bool GetUserPasswords(std::uint32_t user, std::uint8_t entries, PasswordHistoryReply& reply);
    std::uint8_t ChangePassword(std::uint32_t user, const std::string& password);
    std::uint8_t RegisterBadLogins(std::uint32_t user, std::uint8_t count, std::uint16_t flags);
    std::uint8_t AgeingStart(std::uint32_t user, std::uint32_t day);
    bool CreateUser(const std::string& name, const std::string& password, std::uint16_t group, std::uint32_t creator,
                    CreatedUserReply& reply);
    bool DeleteUser(const std::string& name, std::uint32_t user, RenumberingReply& reply);
    std::uint8_t LockUser(std::uint32_t user);
    std::uint8_t UnlockUser(std::uint32_t user);
    std::uint8_t ChangeGroup(std::uint16_t group, std::uint32_t user);
    std::uint8_t ChangeLanguage(std::uint32_t user, std::uint8_t language);

private:
    template <class Result, class Writer>
    bool Call(std::uint8_t operation, std::size_t size, const Writer& write, Result& result);
    std::uint8_t CallForByte(std::uint8_t operation, std::uint32_t user);

    boost::shared_ptr<Q2Q::RpcClient> rpc_;
};

}  // namespace Rpc
}  // namespace Usermanagement
