// The list models from which an operator picks a user or a group: users the
// logged-in user may act on, members of a group, all groups, and the users
// that may be locked or unlocked (column 0 marks the locked ones with "*").
#pragma once

#include "users/NameList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Usermanagement {

class User;

class UserNameList {
 public:
  UserNameList(uint8_t right, bool lockedOnly, int32_t sortMode);
  std::size_t Count() const { return m_names.Count(); }
  const std::string& ItemText(int64_t index) const { return m_names.At(index); }

 private:
  NameList m_names;
};

class GroupUserNameList {
 public:
  GroupUserNameList(uint16_t group, int32_t sortMode);
  std::size_t Count() const { return m_names.Count(); }
  const std::string& ItemText(int64_t index) const { return m_names.At(index); }

 private:
  NameList m_names;
};

class GroupNameList {
 public:
  explicit GroupNameList(int32_t sortMode);
  std::size_t Count() const { return m_names.Count(); }
  const std::string& ItemText(int64_t index) const { return m_names.At(index); }

 private:
  NameList m_names;
};

class LockableUserList {
 public:
  explicit LockableUserList(int32_t sortMode);
  std::size_t Count() const { return m_names.size(); }
  // Column 0: "*" for a locked user; column 1: the name. The lock is read
  // at each call: the list stays open while users are locked, unlocked or
  // deleted, and a user deleted meanwhile shows without a mark.
  const std::string& ItemText(int64_t index, int column) const;

 private:
  std::vector<std::string> m_names;
};

}  // namespace Usermanagement
