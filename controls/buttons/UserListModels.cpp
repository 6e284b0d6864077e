#include "controls/buttons/UserListModels.h"

#include "users/EnvironmentAbs.h"
#include "users/Service.h"
#include "users/UserLists.h"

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

}  // namespace

std::unique_ptr<DialogBase> MakeUserNameListModel(uint8_t right, bool lockedOnly) {
  return std::unique_ptr<DialogBase>(
      new NameColumnModel<Usermanagement::UserNameList>(Usermanagement::UserNameList(right, lockedOnly, SortMode())));
}

std::unique_ptr<DialogBase> MakeGroupMemberListModel(uint16_t groupId) {
  return std::unique_ptr<DialogBase>(new NameColumnModel<Usermanagement::GroupUserNameList>(
      Usermanagement::GroupUserNameList(groupId, SortMode())));
}

std::unique_ptr<DialogBase> MakeGroupNameListModel() {
  return std::unique_ptr<DialogBase>(
      new NameColumnModel<Usermanagement::GroupNameList>(Usermanagement::GroupNameList(SortMode())));
}

std::unique_ptr<DialogBase> MakeGroupChoiceListModel(uint8_t right, const std::string& chosen) {
  return std::unique_ptr<DialogBase>(new MarkedNameModel<Usermanagement::GroupChoiceList>(
      Usermanagement::GroupChoiceList(right, chosen, SortMode())));
}

std::unique_ptr<DialogBase> MakeLockableUserListModel() {
  return std::unique_ptr<DialogBase>(
      new MarkedNameModel<Usermanagement::LockableUserList>(Usermanagement::LockableUserList(SortMode())));
}

}  // namespace Controls
}  // namespace KPN
