// The contents of the pick lists of users and groups: user management's
// name lists as list models. Each takes its names when it is made, in the
// order the project asks for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/foundation/DialogBase.h"

namespace KPN {
namespace Controls {

// The users the logged-in user may act on with the right (one column);
// lockedOnly: the locked ones among them.
std::unique_ptr<DialogBase> MakeUserNameListModel(uint8_t right, bool lockedOnly);
// The members of the group (one column).
std::unique_ptr<DialogBase> MakeGroupMemberListModel(uint16_t groupId);
// Every group (one column).
std::unique_ptr<DialogBase> MakeGroupNameListModel();
// The groups a user may be given with the right (0: all): column 0 marks
// the chosen one, column 1 is the name.
std::unique_ptr<DialogBase> MakeGroupChoiceListModel(uint8_t right);
// The users that may be locked or unlocked: column 0 marks the locked
// ones, column 1 is the name. The marks follow the users as they change.
std::unique_ptr<DialogBase> MakeLockableUserListModel();

}  // namespace Controls
}  // namespace KPN
