// The process's users by name (letters compared without case), the user
// that is logged in, the settings of the user data file, the values the
// user dialogs edit, and the store that makes every change lasting.
#pragma once

#include "users/UserStore.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Usermanagement {

class EnvironmentAbs;
class Group;
class User;

// ASCII letters fold to lower case; a shorter name that is a prefix comes first.
struct NameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

class UserDataBase {
 public:
  typedef std::map<std::string, User*, NameLess> UserMap;

  static UserDataBase& Instance();
  static bool Exists();
  static void Destroy();
  ~UserDataBase();

  void Init(EnvironmentAbs& environment);
  // A store of the caller's choice (tests; the web process's store).
  void SetStore(std::unique_ptr<UserStore> store);
  UserStore* GetStore() { return m_store.get(); }
  bool LoadUsers();

  User* FindUser(const std::string& name) const;
  User* FindUserById(uint32_t id) const;
  int64_t GetUserIdAt(std::size_t index) const;
  User* GetUserAt(std::size_t index) const;
  std::size_t GetUserCount() const { return m_users.size(); }
  // Takes ownership; false (and the user deleted) when the name is taken.
  bool Insert(User* user);
  // Removes (and deletes) the user of that name and rewrites the dynamic
  // password assignments; false when there is none.
  bool RemoveUserByName(const std::string& name);
  const UserMap& GetUsers() const { return m_users; }

  bool SetCurrentUser(User* user);
  void ClearCurrentUser();
  User* GetCurrentUser() const { return m_current; }
  bool ApplyUserLanguage();

  void CollectUserIdsOfGroup(uint16_t group, std::vector<uint32_t>& ids) const;
  void CollectLockedUserIds(std::vector<uint32_t>& ids, uint8_t right) const;
  Group* GetSelectedGroup() const;
  void DestroyUsers();

  // Dynamic passwords: the project section that assigns tags to users.
  bool ReadDynamicPasswords(std::istream& in, uint32_t offset);
  bool WriteDynamicPasswords();
  uint16_t GetDynamicPasswordCount() const { return m_dynamicCount; }

  // The dialog operations; the user name is the service's user-name value.
  bool CreateUserFromDialog();
  bool ChangePasswordFromDialog(bool own);
  bool ChangeOwnPasswordFromDialog() { return ChangePasswordFromDialog(true); }
  bool DeleteUserFromDialog();
  bool UnlockUserFromDialog();
  bool ChangeGroupFromDialog();

  // Forwarders to the store.
  void RegisterBadLogin(User& user, bool lock, bool notify) { m_store->RegisterBadLogin(user, lock, notify); }
  bool ResetBadLogins(User& user, bool notify) { return m_store->ResetBadLogins(user, notify); }
  bool UnlockUser(User* user, bool skip, bool notify) { return m_store->UnlockUser(user, skip, notify); }
  bool LockUser(User* user, bool skip, bool notify) { return m_store->LockUser(user, skip, notify); }
  bool ChangeGroup(User& user, Group& group, bool skip, bool notify) {
    return m_store->ChangeGroup(user, group, skip, notify);
  }
  bool ChangePassword(User& user, const std::string& password, bool skip) {
    return m_store->ChangePassword(user, password, skip);
  }
  bool DeleteUser(const std::string& name, bool skip, bool notify) { return m_store->DeleteUser(name, skip, notify); }
  bool CreateUser(const std::string& name, const std::string& password, Group* group, User* creator, bool notify) {
    return m_store->CreateUser(name, password, group, creator, notify);
  }
  bool SetUserLanguage(User& user, uint8_t language, bool flag, bool notify) {
    return m_store->SetUserLanguage(user, language, flag, notify);
  }
  bool SetCurrentUserLanguage(uint8_t language, bool flag, bool notify) {
    return m_store->SetCurrentUserLanguage(language, flag, notify);
  }

  // Settings of the project record and of the user data file header.
  uint16_t recordWord = 0;
  uint16_t minPasswordLength = 0;
  uint16_t maxUsers = 0;
  uint8_t historyDepth = 0;
  int16_t pendingScript = -1;
  uint16_t changePasswordScreen = 0xFFFF;

  // Dialog values.
  std::string passwordTitle;
  std::string dialogTexts[3];
  std::string selectedGroup;
  std::string newPassword;
  std::string confirmation;
  // Overwrites the two new-password values (after every attempt).
  void WipeNewPasswords();
  const std::string& DialogText(int which);

  EnvironmentAbs* GetEnvironment() const { return m_environment; }

 private:
  UserDataBase() = default;

  EnvironmentAbs* m_environment = nullptr;
  UserMap m_users;
  User* m_current = nullptr;
  uint16_t m_dynamicCount = 0;
  uint32_t m_dynamicOffset = 0;
  bool m_dynamicSectionRead = false;
  std::unique_ptr<UserStore> m_store;
};

}  // namespace Usermanagement
