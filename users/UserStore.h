// The one way the user data base makes a change of a user lasting: each
// process has one store (the runtime's writes the user data file).
#pragma once

#include "users/PasswordCipher.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Usermanagement {

class Group;
class User;
class UserDataBase;

class UserStore {
 public:
  virtual ~UserStore() {}
  virtual bool Load() = 0;
  // The caller has raised the user's count already.
  virtual void RegisterBadLogin(User& user, bool lock, bool notify) = 0;
  virtual bool ResetBadLogins(User& user, bool notify) = 0;
  virtual bool UnlockUser(User* user, bool skipChecks, bool notify) = 0;
  virtual bool LockUser(User* user, bool skipChecks, bool notify) = 0;
  virtual bool ChangePassword(User& user, std::string password, bool skipChecks) = 0;
  virtual bool CreateUser(const std::string& name, const std::string& password, Group* group, User* creator,
                          bool notify) = 0;
  virtual bool DeleteUser(const std::string& name, bool skipChecks, bool notify) = 0;
  virtual bool SetUserLanguage(User& user, uint8_t language, bool ignored, bool notify) = 0;
  virtual bool SetCurrentUserLanguage(uint8_t language, bool ignored, bool notify) = 0;
  virtual bool ChangeGroup(User& user, Group& group, bool skipChecks, bool notify) = 0;
  virtual bool CheckPasswordHistory(User& user, const PasswordBlock& block, const std::string& password) = 0;
  // Whether this process keeps the user data file and the project's
  // dynamic password section (the runtime does; a web process's copy
  // does not).
  virtual bool KeepsUserFiles() const { return true; }

 protected:
  // A password change as every store makes it: the script the change was
  // asked for is taken, the new password is checked, enciphered and held
  // against the history, keep puts it where this store keeps passwords,
  // and only then is the change reported, logged and the script run.
  bool ChangePasswordSteps(UserDataBase& users, User& user, const std::string& password, bool skipChecks,
                           const std::function<bool(PasswordBlock&)>& keep);
};

}  // namespace Usermanagement
