// The groups of the process's user management as the user group choice list
// shows them: the logged-in user's group acts on them with a right, and the
// user data base's selected group is the one chosen.
#pragma once

#include "sysmsg/GroupChoiceDialog.h"

namespace Usermanagement {

class GroupSourceOfService : public GroupSourceAbs {
 public:
  uint16_t GetGroupCount() const override;
  std::string GetGroupName(uint16_t group) const override;
  // -1 while nobody is logged in.
  int32_t GetLoggedInGroup() const override;
  bool MayActOnGroup(int32_t actingGroup, int32_t group, int32_t right) const override;
  std::string GetGroupValueText() const override;
};

}  // namespace Usermanagement
