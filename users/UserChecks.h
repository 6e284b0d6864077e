// The checks a store runs before it changes a user on behalf of the user
// logged in at this process. Each passes, or raises the message that tells
// the operator why not and fails.
#pragma once

#include "users/PasswordCipher.h"

#include <string>

namespace Usermanagement {

class Group;
class User;

namespace Checks {

bool FindExistingUser(const std::string& name, User*& user);
bool MayChangePassword(const User& user, bool skip);
bool IsPasswordLongEnough(const std::string& password);
// Also refuses a password too long for the cipher (message 1).
bool FitsCipher(const std::string& password);
bool IsNewPasswordDifferent(User& user, const PasswordBlock& block, const std::string& password);
bool MayLockUser(const User& user);
// True (message 46) when the user is the one logged in.
bool IsActiveUser(const User& user);
bool MayUnlockUser(const User& user);
bool MayDeleteUser(const User& user, bool skip);
bool MayChangeGroup(const User& user, const Group& group);
// The checks of a password change before the history, in their order: may
// change it, long enough, fits the cipher, differs from the current one;
// block is the new password enciphered with the user's encoding.
bool PrepareNewPassword(User& user, const std::string& password, bool skip, PasswordBlock& block);
// The new password against the user's history slots, up to the first
// unused one; each match raises message 41.
bool IsNotInHistory(const User& user, const PasswordBlock& block, const std::string& password);

// Stores a new password: into the tag of a dynamic-password user, else as
// a block with encoding 1 (the previous one moves into the history). block
// is re-enciphered with encoding 1 when the user's encoding differs.
bool SetNewPassword(User& user, PasswordBlock& block, const std::string& password);

}  // namespace Checks
}  // namespace Usermanagement
