// The serving runtime's side of the user management service: the replies
// to the web processes' requests and the notifications that keep their
// copies of the users in step. A notification goes to every web process,
// or to every one but the requester of a change (except >= 0); it carries
// the token of a notification and is never answered.
#pragma once

#include "rpc/Token.h"
#include "users/rpc/UserRecords.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace Q2Q {
class RpcClient;
}

namespace Usermanagement {
namespace Rpc {

class Server {
 public:
  static const int Everyone = -1;

  explicit Server(const boost::shared_ptr<Q2Q::RpcClient>& rpc) : m_rpc(rpc) {}

  // 0 when written, 2 when not.
  int ResetBadLogins(std::uint32_t user, int except = Everyone);
  int ChangePassword(std::uint32_t user, const std::string& password, int except = Everyone);
  int RegisterBadLogins(std::uint32_t user, std::uint8_t count, std::uint16_t flags, int except = Everyone);
  int AgeingStart(std::uint32_t user, std::uint32_t day, int except = Everyone);
  int CreateUser(const UserWireRecord& user, std::uint8_t result, int except = Everyone);
  int DeleteUser(std::uint32_t user, const std::vector<UserIdName>& remaining, int except = Everyone);
  int LockUser(std::uint32_t user, int except = Everyone);
  int UnlockUser(std::uint32_t user, int except = Everyone);
  int ChangeGroup(std::uint16_t group, std::uint32_t user, int except = Everyone);
  int ChangeLanguage(std::uint32_t user, std::uint8_t language, int except = Everyone);

  int AnswerByte(int connection, Q2Q::Token token, std::uint8_t value);
  int AnswerUsers(int connection, Q2Q::Token token, const UserListReply& reply);
  int AnswerHistory(int connection, Q2Q::Token token, const PasswordHistoryReply& reply);
  int AnswerCreated(int connection, Q2Q::Token token, const CreatedUserReply& reply);
  int AnswerDeleted(int connection, Q2Q::Token token, const RenumberingReply& reply);

 private:
  int Notify(int except, const Notification& notification);
  // The reply is what the field list (rpc/MarshallFields.h) lists.
  template <class FieldList>
  int Answer(int connection, Q2Q::Token token, const FieldList& fieldList);

  boost::shared_ptr<Q2Q::RpcClient> m_rpc;
};

}  // namespace Rpc
}  // namespace Usermanagement
