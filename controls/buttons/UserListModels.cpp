#include "controls/buttons/UserListModels.h"

#include "users/EnvironmentAbs.h"
#include "users/GroupSource.h"
#include "users/Service.h"
#include "users/UserLists.h"

#include <algorithm>

namespace KPN {
namespace Controls {

namespace {

int32_t SortMode() {
  Usermanagement::EnvironmentAbs* environment = Usermanagement::Service::Instance().GetEnvironment();
  return environment ? environment->GetListSortMode() : 1;
}

// One column: the list's text of the entry.
template <class List>
class NameColumnModel : public DialogBase {
 public:
  explicit NameColumnModel(List list) : DialogBase(1), m_list(std::move(list)) {
    SetEntryCount(uint32_t(m_list.Count()));
  }
  std::string GetEntryText(uint32_t entry, uint32_t column) const override {
    return column == 0 ? m_list.ItemText(int64_t(entry)) : std::string();
  }

 private:
  List m_list;
};

// A mark column and a name column.
template <class List>
class MarkedNameModel : public DialogBase {
 public:
  explicit MarkedNameModel(List list) : DialogBase(2), m_list(std::move(list)) {
    SetEntryCount(uint32_t(m_list.Count()));
  }
  std::string GetEntryText(uint32_t entry, uint32_t column) const override {
    return column < 2 ? m_list.ItemText(int64_t(entry), int(column)) : std::string();
  }

 private:
  List m_list;
};

// The group choice list: the mark of the chosen group and the group names.
class GroupChoiceModel : public DialogBase {
 public:
  GroupChoiceModel(uint8_t right, int32_t sortMode)
      : DialogBase(2), m_dialog(m_source, right, int8_t(std::max(-1, std::min(sortMode, 1)))) {
    SetEntryCount(uint32_t(m_dialog.GetRowCount()));
  }
  std::string GetEntryText(uint32_t entry, uint32_t column) const override {
    return column < 2 ? m_dialog.GetItemText(int32_t(entry), int32_t(column)) : std::string();
  }

 private:
  Usermanagement::GroupSourceOfService m_source;
  mutable Usermanagement::GroupChoiceDialog m_dialog;
};

}  // namespace

std::unique_ptr<DialogBase> MakeUserNameListModel(uint8_t right, bool lockedOnly) {
  return std::unique_ptr<DialogBase>(
      new NameColumnModel<Usermanagement::UserNameList>(Usermanagement::UserNameList(right, lockedOnly, SortMode())));
}

std::unique_ptr<DialogBase> MakeGroupMemberListModel(uint16_t groupId) {
  return std::unique_ptr<DialogBase>(
      new NameColumnModel<Usermanagement::GroupUserNameList>(Usermanagement::GroupUserNameList(groupId, SortMode())));
}

std::unique_ptr<DialogBase> MakeGroupNameListModel() {
  return std::unique_ptr<DialogBase>(
      new NameColumnModel<Usermanagement::GroupNameList>(Usermanagement::GroupNameList(SortMode())));
}

std::unique_ptr<DialogBase> MakeGroupChoiceListModel(uint8_t right) {
  return std::unique_ptr<DialogBase>(new GroupChoiceModel(right, SortMode()));
}

std::unique_ptr<DialogBase> MakeLockableUserListModel() {
  return std::unique_ptr<DialogBase>(
      new MarkedNameModel<Usermanagement::LockableUserList>(Usermanagement::LockableUserList(SortMode())));
}

}  // namespace Controls
}  // namespace KPN
