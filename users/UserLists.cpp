/*
 * Builds the name lists an operator picks from. A list gathers its names once, in the constructor,
 * and is then read by index, so users created later do not show up in an open list. Where a right
 * matters, it is held against the group of the listed user.
 */
#include "users/UserLists.h"

#include "users/GroupTable.h"
#include "users/User.h"
#include "users/UserDataBase.h"

#include <algorithm>

namespace Usermanagement {

namespace {

// ItemText returns references, so these texts must outlive the call and cannot be temporaries.
const std::string kEmpty;
const std::string kLocked = "*";

bool MayAct(const User& user, uint8_t right) {
  return GroupTable::Instance().MayActOnGroup(UserDataBase::Instance().GetCurrentUser(), user.group, right);
}

}  // namespace

UserNameList::UserNameList(uint8_t right, bool lockedOnly, int32_t sortMode) : m_names(sortMode) {
  UserDataBase& users = UserDataBase::Instance();
  std::vector<uint32_t> ids;
  if (lockedOnly) {
    users.CollectLockedUserIds(ids, right);
  } else {
    for (std::size_t i = 0; i < users.GetUserCount(); ++i) ids.push_back(uint32_t(users.GetUserIdAt(i)));
  }
  // An id that no longer finds a user is skipped, and the right is tested here for both ways of
  // collecting.
  for (uint32_t id : ids)
    if (User* user = users.FindUserById(id))
      if (MayAct(*user, right)) m_names.Add(user->name);
  m_names.Sort();
}

GroupUserNameList::GroupUserNameList(uint16_t group, int32_t sortMode) : m_names(sortMode) {
  UserDataBase& users = UserDataBase::Instance();
  std::vector<uint32_t> ids;
  users.CollectUserIdsOfGroup(group, ids);
  for (uint32_t id : ids)
    if (User* user = users.FindUserById(id)) m_names.Add(user->name);
  m_names.Sort();
}

GroupNameList::GroupNameList(int32_t sortMode) : m_names(sortMode) {
  GroupTable& groups = GroupTable::Instance();
  for (std::size_t i = 0; i < groups.GetGroupCount(); ++i) m_names.Add(groups.GetGroup(i)->name);
  m_names.Sort();
}

LockableUserList::LockableUserList(int32_t sortMode) {
  UserDataBase& users = UserDataBase::Instance();
  for (std::size_t i = 0; i < users.GetUserCount(); ++i)
    if (const User* user = users.GetUserAt(i))
      if (MayAct(*user, GroupTable::kLockUnlock)) m_names.push_back(user->name);
  // A negative mode keeps the database's order, 0 sorts in reverse and 1 or more sorts forwards by
  // NameList::Less.
  if (sortMode >= 0)
    std::sort(m_names.begin(), m_names.end(), [&](const std::string& a, const std::string& b) {
      return sortMode >= 1 ? NameList::Less(a, b) : NameList::Less(b, a);
    });
}

const std::string& LockableUserList::ItemText(int64_t index, int column) const {
  // A row outside the list gives an empty text.
  if (index < 0 || uint64_t(index) >= m_names.size()) return kEmpty;
  const std::string& name = m_names[std::size_t(index)];
  if (column == 0) {
    const User* user = UserDataBase::Instance().FindUser(name);
    return user && user->locked ? kLocked : kEmpty;
  }
  return name;
}

}  // namespace Usermanagement
