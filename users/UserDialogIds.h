// The keyboard ids of the built-in user-management dialogs, which stand for
// the dialogs wherever a keyboard's id is looked at.
#pragma once

#include <cstdint>

namespace Usermanagement {

// The effective keyboard ids of the built-in user-management dialogs.
enum DialogKind : uint16_t {
  kLoginDialog = 0xFE50,
  kCheckAndChangeDialog = 0xFE53,
  kOtherPasswordDialog = 0xFE54,
  kCreateUserDialog = 0xFE56,
  kDeleteUserDialog = 0xFE57,
  kLoginKeyboard = 0xFE58,
  kUnlockUserDialog = 0xFE59,
  kPasswordKeyboard = 0xFE5A,
  kLockListDialog = 0xFE64,
  kChangeGroupDialog = 0xFE65,
  kForcedPasswordDialog = 0xFE67,
  kUserGroupsDialog = 0xFE68,
};

bool IsUserDialogKeyboard(uint16_t effectiveId);

}  // namespace Usermanagement
