/*
 * Tells the ids of the built-in user dialogs from other keyboard ids; values in the gaps, such as
 * 0xFE51 or 0xFE66, give false.
 */
#include "users/UserDialogIds.h"

namespace Usermanagement {

bool IsUserDialogKeyboard(uint16_t id) {
  switch (id) {
    case kLoginDialog:
    case kCheckAndChangeDialog:
    case kOtherPasswordDialog:
    case kCreateUserDialog:
    case kDeleteUserDialog:
    case kLoginKeyboard:
    case kUnlockUserDialog:
    case kPasswordKeyboard:
    case kLockListDialog:
    case kChangeGroupDialog:
    case kForcedPasswordDialog:
    case kUserGroupsDialog: return true;
    default: return false;
  }
}

}  // namespace Usermanagement
