// The process-wide front of user management: the project's user settings
// (logout screen, current-user and current-group tags, minimum password
// length, per-user language), the login checker, the values the login
// dialogs edit, login and logout, and the start and end of user management.
#pragma once

#include "users/LoginChecker.h"
#include "users/PasswordCipher.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

class Value;

namespace Usermanagement {

class EnvironmentAbs;
class User;

class Service {
 public:
  static constexpr std::size_t kRecordSize = 28;

  static Service& Instance();
  static bool Exists();
  // Logs out, writes the user tags to the PLC and ends user management.
  static void Shutdown();

  // The 28-byte user-management record of the project.
  bool ReadProjectRecord(std::istream& in, uint32_t offset);
  void Init(EnvironmentAbs& environment, std::unique_ptr<LoginChecker> checker = nullptr);
  bool IsInitialised() const { return m_initialised; }
  EnvironmentAbs* GetEnvironment() const { return m_environment; }

  bool CheckLogin(const std::string& name, const std::string& password) {
    return m_checker->CheckLogin(name, password);
  }
  User* CheckCredentials(const std::string& name, const std::string& password) {
    return m_checker->CheckCredentials(name, password);
  }
  bool AgeingStart(User& user, bool notify) { return m_checker->AgeingStart(user, notify); }
  LoginChecker& GetChecker() { return *m_checker; }
  // The dialog's name and password; the password value is overwritten
  // afterwards, whatever the result.
  bool LoginFromDialog();
  User* CheckCredentialsFromDialog();
  bool VerifyPassword(User& user, const std::string& password);
  bool Logout(bool noScreenChange, bool automatic);

  void SelectUser(const std::string& name) { userName = name; }
  const std::string& SetLoginDialogTexts(const std::string& name);
  const std::string& SetDialogTitle(const std::string& name);
  void ClearDialogFields(bool keepUserName);
  void WipePassword();

  Value* GetCurrentUserTag() const { return m_currentUserTag; }
  Value* GetCurrentGroupTag() const { return m_currentGroupTag; }
  void SetCurrentUserTag(Value* value) { m_currentUserTag = value; }
  void SetCurrentGroupTag(Value* value) { m_currentGroupTag = value; }
  uint32_t GetLoggedOutGroup() const { return m_loggedOutGroup; }
  uint16_t GetLogoutScreen() const { return m_logoutScreen; }
  bool HasUserLanguage() const { return m_userLanguage; }
  // Text styles of the dialogs' password fields and user-name field.
  uint16_t GetPasswordStyle() const { return m_passwordStyle; }
  uint16_t GetUserNameStyle() const { return m_userNameStyle; }
  // Sends the current-group and current-user tags to the PLC. They are
  // set here whenever somebody logs in or out; without the write the
  // next read from the PLC would put back the old state.
  void WriteUserTags();

  // Dialog values.
  std::string userName;
  std::string password;
  std::string thirdText;
  std::string title;
  std::string secondTitle;
  // The entry chosen last in a user or group list.
  std::string selection;

 private:
  Service() = default;
  // Sets the current-user tag's text; false (with message 1) for a tag
  // that is not a text tag.
  bool SetCurrentUserText(const std::string& text);

  bool m_web = false;
  bool m_initialised = false;
  Value* m_currentUserTag = nullptr;
  Value* m_currentGroupTag = nullptr;
  bool m_userLanguage = false;
  bool m_secondFlag = false;
  uint16_t m_logoutScreen = 0xFFFF;
  uint32_t m_loggedOutGroup = 0;
  uint16_t m_passwordStyle = 0xFFFF, m_userNameStyle = 0xFFFF, m_textStyle = 0xFFFF;
  uint8_t m_keptByte = 0;
  std::unique_ptr<LoginChecker> m_checker;
  EnvironmentAbs* m_environment = nullptr;

  friend class LoginChecker;
};

// Overwrites a password's bytes, then empties it.
void Wipe(std::string& text);

// Wipes a password when the scope ends, however it ends.
class ScopedWipe {
 public:
  explicit ScopedWipe(std::string& text) : m_text(text) {}
  ~ScopedWipe() { Wipe(m_text); }
  ScopedWipe(const ScopedWipe&) = delete;
  ScopedWipe& operator=(const ScopedWipe&) = delete;

 private:
  std::string& m_text;
};

// An operator logout (with its screen change) when the user is the one
// logged in; nothing otherwise.
void LogoutIfCurrent(const User* user);

// Title of the change-password dialog; null (message 43) for one's own
// password with nobody logged in.
const std::string* PrepareChangePasswordTitle(const std::string& name, bool own);

}  // namespace Usermanagement
