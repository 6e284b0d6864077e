/*
 * Answers the choice list's questions from the process-wide group table and user data base. Exists
 * is asked before Instance, because the group table's Instance would create an empty table;
 * without one the answers fall back to zero, an empty text, -1 or a refusal.
 */
#include "users/GroupSource.h"

#include "users/GroupTable.h"
#include "users/UserDataBase.h"

namespace Usermanagement {

uint16_t GroupSourceOfService::GetGroupCount() const {
  return GroupTable::Exists() ? uint16_t(GroupTable::Instance().GetGroupCount()) : 0;
}

std::string GroupSourceOfService::GetGroupName(uint16_t group) const {
  const Group* found = GroupTable::Exists() ? GroupTable::Instance().GetGroup(group) : nullptr;
  return found ? found->name : std::string();
}

int32_t GroupSourceOfService::GetLoggedInGroup() const {
  const Group* current = GroupTable::Exists() ? GroupTable::Instance().GetCurrentGroup() : nullptr;
  return current ? int32_t(current->id) : -1;
}

bool GroupSourceOfService::MayActOnGroup(int32_t actingGroup, int32_t group, int32_t right) const {
  if (right == 0) return true;
  // The ids are narrowed to 16 bits below, where 65537 would pass as group 1. The -1 of nobody
  // logged in is refused here too.
  if (actingGroup < 0 || group < 0 || actingGroup > 0xFFFF || group > 0xFFFF || right > 0xFF || !GroupTable::Exists())
    return false;
  return GroupTable::Instance().MayGroupActOn(uint16_t(actingGroup), uint16_t(group), uint8_t(right));
}

std::string GroupSourceOfService::GetGroupValueText() const {
  return UserDataBase::Exists() ? UserDataBase::Instance().selectedGroup : std::string();
}

}  // namespace Usermanagement
