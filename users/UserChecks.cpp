/*
 * Decides whether a change to a user may go ahead and tells the operator why when it may not.
 * Permission checks ask GroupTable about the user logged in at that moment. A password change runs
 * in order: PrepareNewPassword fills the block, IsNotInHistory compares it with earlier passwords,
 * and SetNewPassword stores it, so the later two depend on the block from the first.
 */
#include "users/UserChecks.h"

#include "users/EnvironmentAbs.h"
#include "users/GroupTable.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserDataBase.h"

#include "project/values/StringValue.h"
#include "sysmsg/SystemMessage.h"

namespace Usermanagement {
namespace Checks {

namespace {

constexpr SystemMessage::Action kGoOn = SystemMessage::ActionContinue;

User* Acting() { return UserDataBase::Instance().GetCurrentUser(); }

bool May(const User& user, uint8_t right) { return GroupTable::Instance().MayActOnGroup(Acting(), user.group, right); }

// A user without a group gives an empty name for the message; the static string keeps the returned
// reference valid.
const std::string& GroupName(const Group* group) {
  static const std::string none;
  return group ? group->name : none;
}

}  // namespace

bool FindExistingUser(const std::string& name, User*& user) {
  // Cleared first, so a failed lookup leaves the caller with null and not an old pointer.
  user = nullptr;
  if (name.empty()) {
    SystemMessage::UsernameEmpty(kGoOn);
    return false;
  }
  user = UserDataBase::Instance().FindUser(name);
  if (!user) {
    SystemMessage::UserDoesNotExist(name, kGoOn);
    return false;
  }
  return true;
}

bool MayChangePassword(const User& user, bool skip) {
  if (skip || May(user, GroupTable::kPassword)) return true;
  SystemMessage::NoPermissionToChangePassword(user.name, kGoOn);
  return false;
}

bool IsPasswordLongEnough(const std::string& password) {
  const uint16_t minimum = UserDataBase::Instance().minPasswordLength;
  // The size counts bytes, not characters: with a minimum of 8, seven bytes fail and eight pass,
  // and a minimum of 0 admits an empty password.
  if (password.size() >= minimum) return true;
  SystemMessage::PasswordTooShort(minimum, kGoOn);
  return false;
}

bool FitsCipher(const std::string& password) {
  if (PasswordCipher::FitsCipher(password)) return true;
  SystemMessage::Error("Password is too long. Type at most 27 characters", kGoOn);
  return false;
}

bool IsNewPasswordDifferent(User& user, const PasswordBlock& block, const std::string& password) {
  // A dynamic password is held as text in its tag, so the texts are compared and the block is
  // ignored. The tag must be a string tag before the cast below is valid.
  if (user.dynamicPassword) {
    if (!user.dynamicTag || !user.dynamicTag->IsString()) {
      SystemMessage::Error("Failure: Cannot read dynamic password tag", kGoOn);
      return false;
    }
    if (static_cast<StringValue*>(user.dynamicTag)->GetText() == password) {
      SystemMessage::NewPasswordEqualsCurrent(kGoOn);
      return false;
    }
    return true;
  }
  // Both blocks must come from the same encoding for this to mean anything; PrepareNewPassword
  // sees to that for users without a dynamic password.
  if (PasswordCipher::CompareBlocks(block, user.block)) {
    SystemMessage::NewPasswordEqualsCurrent(kGoOn);
    return false;
  }
  return true;
}

bool MayLockUser(const User& user) {
  if (May(user, GroupTable::kLockUnlock)) return true;
  SystemMessage::NoPermissionToLockUser(user.name, kGoOn);
  return false;
}

bool IsActiveUser(const User& user) {
  if (&user != Acting()) return false;
  SystemMessage::CannotLockActiveUser(kGoOn);
  return true;
}

bool MayUnlockUser(const User& user) {
  if (May(user, GroupTable::kLockUnlock)) return true;
  SystemMessage::NoPermissionToUnlockUser(user.name, kGoOn);
  return false;
}

bool MayDeleteUser(const User& user, bool skip) {
  // Skipping bypasses the test for the logged-in user as well as the right.
  if (skip) return true;
  if (&user == Acting()) {
    SystemMessage::CannotDeleteActiveUser(kGoOn);
    return false;
  }
  if (May(user, GroupTable::kDelete)) return true;
  SystemMessage::NoPermissionToDeleteUser(user.name, GroupName(user.group), kGoOn);
  return false;
}

bool MayChangeGroup(const User& user, const Group& group) {
  GroupTable& groups = GroupTable::Instance();
  // The acting user needs the right over the group being left and over the one being joined; each
  // refusal has its own message.
  if (!groups.MayActOnGroup(Acting(), user.group, GroupTable::kChangeGroup)) {
    SystemMessage::NoPermissionToChangeGroup(user.name, kGoOn);
    return false;
  }
  if (!groups.MayActOnGroup(Acting(), &group, GroupTable::kChangeGroup)) {
    SystemMessage::NoPermissionToModifyGroup(group.name, kGoOn);
    return false;
  }
  return true;
}

bool PrepareNewPassword(User& user, const std::string& password, bool skip, PasswordBlock& block) {
  if (!MayChangePassword(user, skip) || !IsPasswordLongEnough(password) || !FitsCipher(password)) return false;
  // A dynamic-password user whose encoding cannot be used falls back to encoding 1. For other
  // users that would give a block not comparable with the stored one, so the change fails.
  if (!PasswordCipher::Encipher(user.encoding, password, block) &&
      !(user.dynamicPassword && PasswordCipher::Encipher(1, password, block))) {
    SystemMessage::Error("Failure: Cannot encipher password", kGoOn);
    return false;
  }
  return IsNewPasswordDifferent(user, block, password);
}

bool IsNotInHistory(const User& user, const PasswordBlock& block, const std::string& password) {
  bool result = true;
  for (std::size_t j = 0; j < user.GetHistoryDepth(); ++j) {
    const HistoryEntry entry = user.GetHistoryEntry(j);
    if (entry.encoding == PasswordCipher::kUnusedEncoding) break;
    PasswordBlock compare = block;
    // The block already suits entries with the user's encoding; for others the password is
    // enciphered again with the entry's own. An entry whose encoding cannot be produced is passed
    // over.
    if (entry.encoding != user.encoding && !PasswordCipher::Encipher(entry.encoding, password, compare)) continue;
    if (PasswordCipher::CompareBlocks(entry.block, compare)) {
      SystemMessage::NewPasswordInHistory(kGoOn);
      result = false;
    }
  }
  return result;
}

bool SetNewPassword(User& user, PasswordBlock& block, const std::string& password) {
  if (user.dynamicPassword) {
    if (!user.dynamicTag || !user.dynamicTag->IsString()) {
      SystemMessage::Error("Failure: Cannot set new dynamic password", kGoOn);
      return false;
    }
    StringValue& tag = *static_cast<StringValue*>(user.dynamicTag);
    // The history holds blocks, not text, so the old tag text is enciphered before SetText
    // replaces it. If that fails, the change goes on without a history entry.
    if (user.GetHistoryDepth() != 0) {
      PasswordBlock old;
      if (PasswordCipher::Encipher(1, tag.GetText(), old)) user.PushHistory(1, old);
    }
    tag.SetText(password);
    return true;
  }
  if (user.encoding != 1 && !PasswordCipher::Encipher(1, password, block)) return false;
  user.SetPassword(1, block);
  return true;
}

}  // namespace Checks
}  // namespace Usermanagement
