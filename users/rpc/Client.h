// The web process's requests of the user management service. Each waits
// for its reply up to the RPC client's response time; one that cannot be
// sent or is not answered reports 0 and leaves its reply at its zeros.
#pragma once

#include "users/rpc/UserRecords.h"

#include <boost/shared_ptr.hpp>

namespace Q2Q {
class RpcClient;
namespace detail {
class ResponseWaiter;
}
}  // namespace Q2Q

namespace Usermanagement {
namespace Rpc {

class Client {
 public:
  explicit Client(const boost::shared_ptr<Q2Q::RpcClient>& rpc) : m_rpc(rpc) {}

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
  // Sends the request and waits for its reply; false (logged) when it
  // could not be sent or was not answered in time.
  bool Send(const Request& request, Q2Q::detail::ResponseWaiter& waiter);
  // As Send; a result that did not come is left at its zeros.
  template <class Result>
  bool Call(const Request& request, Result& result);
  std::uint8_t CallForByte(const Request& request);

  boost::shared_ptr<Q2Q::RpcClient> m_rpc;
};

}  // namespace Rpc
}  // namespace Usermanagement
