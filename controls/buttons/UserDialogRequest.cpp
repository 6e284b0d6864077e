#include "controls/buttons/UserDialogRequest.h"
#include "controls/buttons/UserFieldBinding.h"

#include "sysmsg/SystemMessage.h"
#include "users/GroupTable.h"
#include "users/Service.h"
#include "users/UserDataBase.h"
#include "utility/Log.h"

namespace Usermanagement {

namespace {

using Prep = UserDialogsAbs::Preparation;
const int16_t kOtherDialogs = -536;
// Ids from here up are the runtime's built-in dialogs, never table indexes.
const uint16_t kFirstBuiltInId = 65000;

UserDialogsOfService::Opener& InstalledOpener() {
  static UserDialogsOfService::Opener opener = nullptr;
  return opener;
}

struct Row {
  uint16_t id;    // the first id of the pair; id + 0x20 is the owner form
  uint8_t right;  // 0: none needed
  Prep preparation;
  void (*refused)(SystemMessage::Action);
};

const Row kRows[] = {
    {0x500, 0, Prep::LoginTexts, nullptr},
    {0x502, 0, Prep::OwnPasswordTitle, nullptr},
    {0x503, GroupTable::kPassword, Prep::OtherPasswordTitle, &SystemMessage::NoPermissionToChangePasswords},
    {0x504, GroupTable::kChangeGroup, Prep::GroupChange, &SystemMessage::NoPermissionToChangeGroups},
    {0x505, GroupTable::kCreate, Prep::CreateUser, &SystemMessage::NoPermissionToCreateUsers},
    {0x506, GroupTable::kDelete, Prep::DeleteUser, &SystemMessage::NoPermissionToDeleteUsers},
    {0x508, GroupTable::kLockUnlock, Prep::LoginTexts, &SystemMessage::NoPermissionToLockUnlockUsers},
};

}  // namespace

int16_t DialogRequest::ScreenIdOf(uint16_t id, const UserDialogsAbs& dialogs) {
  switch (id) {
    case 0x500: return -432;
    case 0x502: return -429;
    case 0x503: return -428;
    case 0x504: return -411;
    case 0x505: return -426;
    case 0x506: return -425;
    case 0x508: return -423;
    case 0x536: return -408;
    case 0x53C: return dialogs.GetStoredScreenId();
    default: return kOtherDialogs;
  }
}

DialogRequest::DialogRequest(UserDialogsAbs& dialogs, uint16_t functionId, void* owner)
    : m_dialogs(dialogs), m_owner(owner), m_screenId(ScreenIdOf(functionId, dialogs)), m_functionId(functionId) {}

DialogRequest::DialogRequest(UserDialogsAbs& dialogs, uint16_t functionId, int16_t screenId, void* owner,
                             uint16_t extra)
    : m_dialogs(dialogs), m_owner(owner), m_screenId(screenId), m_functionId(functionId), m_extra(extra) {}

void DialogRequest::Execute(int32_t, int32_t) {
  const uint16_t id = m_functionId;
  if (id != 0x500 && id != 0x520 && !m_dialogs.HasCurrentUser()) {
    SystemMessage::NoActiveUser(SystemMessage::ActionContinue);
    return;
  }
  bool prepared = false;
  bool ownerFlag = false;
  if (id == 0x536 || id == 0x537) {
    prepared = m_dialogs.Prepare(Prep::SecondDialogText);
    ownerFlag = id == 0x537 && m_owner;
  } else if (id == 0x53C || id == 0x53D) {
    m_dialogs.SetExtraField(m_extra);
    m_screenId = m_dialogs.GetConfiguredScreenId();
    prepared = m_dialogs.Prepare(Prep::OwnPasswordTitle);
    ownerFlag = true;
  } else {
    const Row* row = nullptr;
    for (const Row& r : kRows)
      if (id == r.id || id == r.id + 0x20) row = &r;
    if (!row) return;
    if (row->right && !m_dialogs.MayActOnAnyGroup(row->right)) {
      row->refused(SystemMessage::ActionContinue);
      return;
    }
    prepared = m_dialogs.Prepare(row->preparation);
    ownerFlag = id == row->id + 0x20 && (m_owner || id == 0x528);
  }
  if (prepared) m_dialogs.OpenDialog(m_screenId, m_owner, ownerFlag);
}

bool UserDialogsOfService::HasCurrentUser() const {
  return UserDataBase::Exists() && UserDataBase::Instance().GetCurrentUser() != nullptr;
}

bool UserDialogsOfService::MayActOnAnyGroup(uint8_t rights) const {
  if (!GroupTable::Exists() || !UserDataBase::Exists()) return false;
  return GroupTable::Instance().MayActOnAnyGroup(UserDataBase::Instance().GetCurrentUser(), rights);
}

bool UserDialogsOfService::Prepare(Preparation preparation) {
  Service& service = Service::Instance();
  switch (preparation) {
    case Preparation::LoginTexts: service.SetLoginDialogTexts(""); return true;
    case Preparation::OwnPasswordTitle: return PrepareChangePasswordTitle("", true) != nullptr;
    case Preparation::OtherPasswordTitle: return PrepareChangePasswordTitle("", false) != nullptr;
    case Preparation::GroupChange:
      service.userName.clear();
      service.ClearDialogFields(false);
      return true;
    case Preparation::CreateUser:
    case Preparation::DeleteUser: service.ClearDialogFields(false); return true;
    case Preparation::SecondDialogText: service.SetDialogTitle(""); return true;
  }
  return false;
}

// The project names no screen of its own for the password change that the
// runtime asks for: it is the built-in change-password dialog.
int16_t UserDialogsOfService::GetConfiguredScreenId() const { return kChangePasswordDialog; }

int16_t UserDialogsOfService::GetStoredScreenId() const { return kChangePasswordDialog; }

void UserDialogsOfService::SetOpener(Opener opener) { InstalledOpener() = opener; }

void UserDialogsOfService::OpenDialog(int16_t screenId, void*, bool ownerFlag) {
  const uint16_t id = uint16_t(screenId);
  // Fields of a dialog shown before show what this request prepared.
  KPN::Controls::RefreshUserFields();
  if (Opener opener = InstalledOpener()) {
    opener(id, ownerFlag && id < kFirstBuiltInId);
    return;
  }
  KPN_LOG(kq::Logger::Log::Info, "PopUp")
      << "User dialog " << screenId << " requested" << (ownerFlag ? " for its owner" : "") << "\n";
}

}  // namespace Usermanagement
