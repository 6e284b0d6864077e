/*
 * Holds the login state of the process around its environment, its login checker and the tags that
 * show the current user and group. The project record supplies the tags, the logged-out group
 * value and the logout screen; Init then connects the environment and picks the checker. Dialogs
 * leave their input in the service's fields, from where it is checked and wiped. Logout and
 * Shutdown put the tags back to their logged-out values, and Shutdown also tears down the user
 * data base and group table.
 */
#include "users/Service.h"

#include "users/ByteReader.h"
#include "utility/ByteOrder.h"
#include "users/EnvironmentAbs.h"
#include "users/GroupTable.h"
#include "users/User.h"
#include "users/UserDataBase.h"

#include "platform/comm/DataModel/StoreHold.h"
#include "project/values/StringValue.h"
#include "sysmsg/SystemMessage.h"
#include "userlog/UserLogger.h"
#include "tags/store/ValueManager.h"
#include "utility/StringFunctions.h"

#include <openssl/crypto.h>

namespace Usermanagement {

using KPN::Utility::ReadLe16;
using KPN::Utility::ReadLe32;

namespace {

std::unique_ptr<Service>& Slot() {
  static std::unique_ptr<Service> service;
  return service;
}

// "%1" replaced by the name, or the name appended when there is no "%1".
std::string WithName(const std::string& text, const std::string& name) {
  // Only the first "%1" is replaced: "Log in %1:" with Anna gives "Log in Anna:".
  const std::size_t at = text.find("%1");
  return at == std::string::npos ? text + name : text.substr(0, at) + name + text.substr(at + 2);
}

}  // namespace

// The bytes are overwritten before clear, which only sets the length to zero and would leave them
// in memory. OPENSSL_cleanse is used because a plain memset could be optimised away.
void Wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(&text[0], text.size());
  text.clear();
}

// Compares the pointer, not the name, so it has to run while the user object still exists. It asks
// Exists first and does nothing without a user data base.
void LogoutIfCurrent(const User* user) {
  if (user && UserDataBase::Exists() && UserDataBase::Instance().GetCurrentUser() == user)
    Service::Instance().Logout(false, false);
}

Service& Service::Instance() {
  if (!Slot()) Slot().reset(new Service);
  return *Slot();
}

bool Service::Exists() { return Slot() != nullptr; }

bool Service::ReadProjectRecord(std::istream& in, uint32_t offset) {
  in.clear();
  in.seekg(offset);
  std::vector<uint8_t> r;
  // Nothing is assigned until the whole record has been read, so a short one leaves the earlier
  // settings as they were.
  if (!in || !ReadBytes(in, r, kRecordSize)) return false;
  UserDataBase& users = UserDataBase::Instance();
  users.recordWord = ReadLe16(&r[0]);
  m_logoutScreen = ReadLe16(&r[2]);
  m_loggedOutGroup = ReadLe32(&r[24]);
  const uint32_t userTag = ReadLe32(&r[4]), groupTag = ReadLe32(&r[8]);
  // The id 0xFFFFFFFF stands for no tag; the pointer is then null, and later uses test for that.
  m_currentUserTag = userTag != 0xFFFFFFFFu ? ValueManager::Instance()->GetValue(userTag) : nullptr;
  m_currentGroupTag = groupTag != 0xFFFFFFFFu ? ValueManager::Instance()->GetValue(groupTag) : nullptr;
  if (m_currentGroupTag) m_currentGroupTag->Set(static_cast<unsigned int>(m_loggedOutGroup));
  m_userLanguage = (r[12] & 1) != 0;
  m_secondFlag = (r[12] & 2) != 0;
  m_passwordStyle = ReadLe16(&r[14]);
  m_userNameStyle = ReadLe16(&r[16]);
  m_textStyle = ReadLe16(&r[18]);
  users.minPasswordLength = ReadLe16(&r[20]);
  m_keptByte = r[22];
  return true;
}

// Having no user tag counts as success; a tag that is not a string is refused, since the cast
// below relies on the type.
bool Service::SetCurrentUserText(const std::string& text) {
  if (!m_currentUserTag) return true;
  if (!m_currentUserTag->IsString()) {
    SystemMessage::Error("Failure: Cannot set Current User Tag", SystemMessage::ActionContinue);
    return false;
  }
  static_cast<StringValue*>(m_currentUserTag)->SetText(text);
  return true;
}

// The environment is kept as a bare pointer and has to outlive its use here, including the logout
// in Shutdown. A checker passed in takes precedence over the choice by process kind.
void Service::Init(EnvironmentAbs& environment, std::unique_ptr<LoginChecker> checker) {
  m_environment = &environment;
  // The old checker lets go of its service binding before the new one binds.
  m_checker.reset();
  if (checker)
    m_checker = std::move(checker);
  else if (environment.IsWebProcess())
    m_checker.reset(new LoginCheckerKVB(environment.GetRpcClient()));
  else
    m_checker.reset(new LoginCheckerKDX(environment.GetRpcClient(), environment.ServesWebProcesses()));
  m_web = environment.IsWebProcess();
  UserDataBase::Instance().Init(environment);
  GroupTable::Instance();
  // Both tags start out in the logged-out state; they are only set here, not written to the PLC.
  SetCurrentUserText(std::string());
  if (m_currentGroupTag) m_currentGroupTag->Set(static_cast<unsigned int>(m_loggedOutGroup));
  m_initialised = true;
}

bool Service::LoginFromDialog() {
  const bool result = CheckLogin(userName, password);
  // The typed password is wiped whatever the result, so another attempt needs it entered again.
  WipePassword();
  return result;
}

User* Service::CheckCredentialsFromDialog() {
  User* user = CheckCredentials(userName, password);
  WipePassword();
  return user;
}

void Service::WipePassword() { Wipe(password); }

bool Service::VerifyPassword(User& user, const std::string& typed) {
  // A dynamic password is the current text of a tag, read anew for each check, so a change in the
  // PLC counts at the next login.
  if (user.dynamicPassword) {
    if (!user.dynamicTag || !user.dynamicTag->IsString()) {
      SystemMessage::Error("Failure: Cannot read dynamic password tag", SystemMessage::ActionContinue);
      return false;
    }
    // A tag that cannot be read, or reads empty, never matches: an empty
    // password does not log anybody in.
    if (!m_environment || !m_environment->ReadTagSync(user.dynamicTag)) return false;
    const std::string current = static_cast<StringValue*>(user.dynamicTag)->GetText();
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // texts.
    return !current.empty() && current.size() == typed.size() &&
           CRYPTO_memcmp(current.data(), typed.data(), typed.size()) == 0;
  }
  // The stored block cannot be turned back into the password, so the typed one is enciphered with
  // the user's encoding and the two blocks are compared.
  PasswordBlock block;
  if (!PasswordCipher::Encipher(user.encoding, typed, block)) return false;
  const bool same = PasswordCipher::CompareBlocks(block, user.block);
  OPENSSL_cleanse(block.data(), block.size());
  return same;
}

bool Service::Logout(bool noScreenChange, bool automatic) {
  // With nobody logged in this succeeds at once: no tag is written, no screen changes and nothing
  // is logged.
  if (!UserDataBase::Exists() || !UserDataBase::Instance().GetCurrentUser()) return true;
  UserDataBase::Instance().ClearCurrentUser();
  {
    // The tags are set, then written one after the other: until their
    // writes end, a read of the PLC must not bring back the old user.
    DataModel::StoreHold hold;
    if (!SetCurrentUserText(std::string())) return false;
    if (m_currentGroupTag) m_currentGroupTag->Set(static_cast<unsigned int>(m_loggedOutGroup));
    WriteUserTags();
  }
  // The value 0xFFFF means that no logout screen is configured.
  if (m_logoutScreen != 0xFFFF && !noScreenChange && m_environment) m_environment->ChangeScreen(m_logoutScreen);
  if (UL::UserLogger* log = UL::UserLogger::Instance()) {
    if (automatic)
      log->LogAutoLogout();
    else
      log->LogUserLogout();
  }
  return true;
}

// The group is written before the user name, each only if its tag exists. The results of the
// writes are not passed on.
void Service::WriteUserTags() {
  if (!m_environment) return;
  if (m_currentGroupTag) m_environment->WriteTagSync(m_currentGroupTag);
  if (m_currentUserTag) m_environment->WriteTagSync(m_currentUserTag);
}

// An empty name gives the general title and leaves userName alone; a given name goes into both the
// title and the field. The returned reference is to the title member, so the next call changes it.
const std::string& Service::SetLoginDialogTexts(const std::string& name) {
  EnvironmentAbs* env = m_environment;
  if (name.empty()) {
    title = env ? env->GetBuiltInText(-2) : std::string();
  } else {
    title = WithName(env ? env->GetBuiltInText(-3) : std::string(), name);
    userName = name;
  }
  return title;
}

const std::string& Service::SetDialogTitle(const std::string& name) {
  secondTitle = m_environment ? m_environment->GetBuiltInText(-4) : std::string();
  if (!name.empty()) secondTitle += " " + name;
  return secondTitle;
}

// Both the typed password and the new ones are wiped even when the user name is kept for another
// attempt.
void Service::ClearDialogFields(bool keepUserName) {
  if (!keepUserName) userName.clear();
  WipePassword();
  Wipe(thirdText);
  UserDataBase& users = UserDataBase::Instance();
  users.WipeNewPasswords();
  users.selectedGroup.clear();
}

void Service::Shutdown() {
  if (!Slot()) return;
  Service& service = *Slot();
  service.m_userLanguage = false;
  // Logs out without a screen change and records it as an automatic logout.
  service.Logout(true, true);
  // Logout returns early when nobody is logged in, so this call makes sure the tags are written in
  // that case too.
  service.WriteUserTags();
  if (UserDataBase::Exists()) {
    UserDataBase::Instance().DestroyUsers();
    UserDataBase::Destroy();
  }
  // The groups go after the users, because users hold pointers to them. The service goes last,
  // since the reference above points into its slot.
  GroupTable::Destroy();
  Slot().reset();
}

// Returns null only when the own password is to be changed and nobody is logged in; the title has
// been set by then. With an empty name no user is selected here, otherwise the named or current
// one is.
const std::string* PrepareChangePasswordTitle(const std::string& name, bool own) {
  Service& service = Service::Instance();
  UserDataBase& users = UserDataBase::Instance();
  EnvironmentAbs* env = service.GetEnvironment();
  if (own) {
    users.passwordTitle = env ? env->GetBuiltInText(-5) : std::string();
    if (!users.GetCurrentUser()) {
      SystemMessage::NoActiveUser(SystemMessage::ActionContinue);
      return nullptr;
    }
    service.SelectUser(users.GetCurrentUser()->name);
  } else if (name.empty()) {
    users.passwordTitle = env ? env->GetBuiltInText(-6) : std::string();
  } else {
    users.passwordTitle = WithName(env ? env->GetBuiltInText(-7) : std::string(), name);
    service.SelectUser(name);
  }
  return &users.passwordTitle;
}

}  // namespace Usermanagement
