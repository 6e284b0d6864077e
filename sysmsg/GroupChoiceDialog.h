// The model behind the user group choice list: the names of the groups on
// which the logged-in user may act with a right, sorted, and the cell texts
// of the list (column 0 marks the group now chosen with "*").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Usermanagement {

// What the list needs of user management: the group table, the logged-in
// user's group and the group value that the user management controls set.
class GroupSourceAbs {
 public:
  virtual ~GroupSourceAbs() {}
  virtual uint16_t GetGroupCount() const = 0;
  virtual std::string GetGroupName(uint16_t group) const = 0;
  virtual int32_t GetLoggedInGroup() const = 0;
  // True when no right is asked, or when the acting group has the right
  // and may act on the target group.
  virtual bool MayActOnGroup(int32_t actingGroup, int32_t group, int32_t right) const = 0;
  // The display text of the chosen group value.
  virtual std::string GetGroupValueText() const = 0;
};

class GroupChoiceDialog {
 public:
  // sortMode as every user and group list of user management has it:
  // 1 or more ascending, 0 descending, negative keeps the table order;
  // letters compare without case, names equal but for case keep their
  // order.
  GroupChoiceDialog(const GroupSourceAbs& source, int32_t right, int8_t sortMode);

  int32_t GetRowCount() const { return static_cast<int32_t>(m_names.size()); }
  // The empty text outside the rows.
  const std::string& GetItemText(int32_t row, int32_t column);

 private:
  const GroupSourceAbs& m_source;
  std::vector<std::string> m_names;
  std::string m_mark;
};

}  // namespace Usermanagement
