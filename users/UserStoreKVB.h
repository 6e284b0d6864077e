// The web visualisation process's user store: a copy of the serving
// runtime's users, fetched when user management loads. Every change is
// asked of the runtime (service 8) after the local checks, and made in the
// copy only when the runtime has accepted it; changes made elsewhere reach
// the copy as notifications. The process never opens a user data file.
#pragma once

#include "users/UserStore.h"

#include <boost/shared_ptr.hpp>

namespace Usermanagement {

class UserDataBase;
namespace Rpc {
class Client;
}

class UserStoreKVB : public UserStore {
 public:
  UserStoreKVB(UserDataBase& users, const boost::shared_ptr<Rpc::Client>& client);
  ~UserStoreKVB() override;

  bool Load() override;
  void RegisterBadLogin(User& user, bool lock, bool forward) override;
  bool ResetBadLogins(User& user, bool forward) override;
  bool UnlockUser(User* user, bool skipChecks, bool forward) override;
  bool LockUser(User* user, bool skipChecks, bool forward) override;
  bool ChangePassword(User& user, std::string password, bool skipChecks) override;
  bool CreateUser(const std::string& name, const std::string& password, Group* group, User* creator,
                  bool forward) override;
  bool DeleteUser(const std::string& name, bool skipChecks, bool forward) override;
  // The runtime keeps the users' languages; here nothing changes.
  bool SetUserLanguage(User& user, uint8_t language, bool ignored, bool forward) override;
  bool SetCurrentUserLanguage(uint8_t language, bool ignored, bool forward) override;
  bool ChangeGroup(User& user, Group& group, bool skipChecks, bool forward) override;
  bool CheckPasswordHistory(User& user, const PasswordBlock& block, const std::string& password) override;
  bool KeepsUserFiles() const override { return false; }

  // The creation as the runtime performs it: no checks here.
  bool CreateUserRemote(const std::string& name, const std::string& password, Group* group, User* creator);

 private:
  UserDataBase& m_users;
  boost::shared_ptr<Rpc::Client> m_client;
};

}  // namespace Usermanagement
