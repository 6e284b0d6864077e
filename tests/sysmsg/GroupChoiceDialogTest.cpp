/*
 * Builds group choice dialogs over a six-name fake source and checks which rows appear, in what
 * order and with which mark. The source decides which groups pass a right, and the dialog turns
 * those into rows, column 0 holding the mark and column 1 the name.
 */
#include "sysmsg/GroupChoiceDialog.h"

#include <gtest/gtest.h>

namespace {

class Groups : public Usermanagement::GroupSourceAbs {
 public:
  uint16_t GetGroupCount() const override { return static_cast<uint16_t>(names.size()); }
  std::string GetGroupName(uint16_t group) const override { return names[group]; }
  int32_t GetLoggedInGroup() const override { return 0; }
  // Right 0 lets all groups through; another right leaves the odd indexes, here operator, OPERATOR
  // and Beta.
  bool MayActOnGroup(int32_t, int32_t group, int32_t right) const override { return right == 0 || group % 2 == 1; }
  std::string GetGroupValueText() const override { return chosen; }
  std::vector<std::string> names = {"Admin", "operator", "Guest", "OPERATOR", "service", "Beta"};
  std::string chosen = "Beta";
};

}  // namespace

TEST(GroupChoiceDialogTest, GroupsTheUserMayActOnSortedWithoutCase) {
  Groups groups;
  Usermanagement::GroupChoiceDialog ascending(groups, 0, 1);
  ASSERT_EQ(ascending.GetRowCount(), 6);
  // operator (index 1) and OPERATOR (index 3) are equal without case and keep their source order.
  const std::vector<std::string> expected = {"Admin", "Beta", "Guest", "operator", "OPERATOR", "service"};
  for (int row = 0; row < 6; ++row) EXPECT_EQ(ascending.GetItemText(row, 1), expected[row]);
  EXPECT_EQ(ascending.GetItemText(1, 0), "*");
  EXPECT_EQ(ascending.GetItemText(0, 0), "");
  // Rows -1 and 6 lie just outside the six rows and give empty text.
  EXPECT_EQ(ascending.GetItemText(-1, 1), "");
  EXPECT_EQ(ascending.GetItemText(6, 0), "");

  Usermanagement::GroupChoiceDialog allowed(groups, 3, -1);
  ASSERT_EQ(allowed.GetRowCount(), 3);
  EXPECT_EQ(allowed.GetItemText(0, 1), "operator");
  EXPECT_EQ(allowed.GetItemText(2, 1), "Beta");

  Usermanagement::GroupChoiceDialog descending(groups, 3, 0);
  EXPECT_EQ(descending.GetItemText(0, 1), "operator");
  EXPECT_EQ(descending.GetItemText(2, 1), "Beta");
  // The direction is that of the users' and groups' name lists.
  Usermanagement::GroupChoiceDialog second(groups, 3, 2);
  EXPECT_EQ(second.GetItemText(0, 1), "Beta");
}

TEST(GroupChoiceDialogTest, ARightNoGroupAllowsGivesAnEmptyList) {
  Groups groups;
  groups.names = {"Admin", "Guest"};
  Usermanagement::GroupChoiceDialog dialog(groups, 5, 0);
  EXPECT_EQ(dialog.GetRowCount(), 1);
  groups.names = {"Admin"};
  // Admin has the even index 0, so no row is left.
  Usermanagement::GroupChoiceDialog none(groups, 5, 0);
  EXPECT_EQ(none.GetRowCount(), 0);
  EXPECT_EQ(none.GetItemText(0, 1), "");
}
