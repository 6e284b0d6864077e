// The runtime process's user store: every change of a user is written into
// the user data file; a write that fails is rolled back in memory and
// reported ("Cannot write to user data file").
#pragma once

#include "users/UserStore.h"

#include <boost/shared_ptr.hpp>

namespace Usermanagement {

class UserDataBase;
namespace Rpc {
class Server;
}

class UserStoreKDX : public UserStore {
 public:
  // server: where the changes go to the web processes while this runtime
  // serves some; null tells nobody.
  explicit UserStoreKDX(UserDataBase& users, const boost::shared_ptr<Rpc::Server>& server = {});
  ~UserStoreKDX() override;

  bool Load() override;
  void RegisterBadLogin(User& user, bool lock, bool notify) override;
  bool ResetBadLogins(User& user, bool notify) override;
  bool UnlockUser(User* user, bool skipChecks, bool notify) override;
  bool LockUser(User* user, bool skipChecks, bool notify) override;
  bool ChangePassword(User& user, std::string password, bool skipChecks) override;
  bool CreateUser(const std::string& name, const std::string& password, Group* group, User* creator,
                  bool notify) override;
  bool DeleteUser(const std::string& name, bool skipChecks, bool notify) override;
  bool SetUserLanguage(User& user, uint8_t language, bool ignored, bool notify) override;
  bool SetCurrentUserLanguage(uint8_t language, bool ignored, bool notify) override;
  bool ChangeGroup(User& user, Group& group, bool skipChecks, bool notify) override;
  bool CheckPasswordHistory(User& user, const PasswordBlock& block, const std::string& password) override;
  // Stores a password already checked (the previous one moves into the
  // history) and writes it; a write that fails leaves the old one valid.
  bool StoreNewPassword(User& user, PasswordBlock& block, const std::string& password);

 private:
  // The server when the change is to be told to the web processes.
  Rpc::Server* Notified(bool notify) const;

  UserDataBase& m_users;
  boost::shared_ptr<Rpc::Server> m_server;
};

}  // namespace Usermanagement
