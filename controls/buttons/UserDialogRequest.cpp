/*
 * Carries out a button's request for a user management dialog. The function id selects the right
 * that is needed, the preparation and the screen; the current user is checked first, then the
 * right, then the fields are prepared, and only after that is the dialog opened. The
 * service-backed half answers those questions from the user and group tables and passes the screen
 * to one process-wide opener. If no opener is installed, the request is just logged.
 */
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
// The special functions that request a user dialog (the function table's
// ids). The OnScreen form of a dialog, kOnScreen above its id, opens it on
// a screen of the project.
const uint16_t kLoginDialog = 0x500;
const uint16_t kCheckAndChangePasswordDialog = 0x502;
const uint16_t kOtherPasswordDialog = 0x503;
const uint16_t kChangeGroupDialog = 0x504;
const uint16_t kCreateUserDialog = 0x505;
const uint16_t kDeleteUserDialog = 0x506;
const uint16_t kUnlockUserDialog = 0x508;
// The login's owner form is 0x500 + 0x20 = 0x520. The group display and the change-password
// request do not follow this; their second ids are one higher.
const uint16_t kOnScreen = 0x20;
const uint16_t kShowUserGroups = 0x536;
const uint16_t kShowUserGroupsOnScreen = 0x537;
// The change-password request and its owner form.
const uint16_t kChangePasswordDialog = 0x53C;
const uint16_t kChangePasswordDialogOwn = 0x53D;
const int16_t kOtherDialogs = -536;
// Ids from here up are the runtime's built-in dialogs, never table indexes.
const uint16_t kFirstBuiltInId = 65000;

// Returns a reference to the one stored opener, so SetOpener can assign through it. It is null
// until then.
UserDialogsOfService::Opener& InstalledOpener() {
  static UserDialogsOfService::Opener opener = nullptr;
  return opener;
}

struct Row {
  uint16_t id;    // the first id of the pair; id + kOnScreen is the owner form
  uint8_t right;  // 0: none needed
  Prep preparation;
  // May be null only where right is 0, since Execute calls it without a test.
  void (*refused)(SystemMessage::Action);
};

const Row kRows[] = {
    {kLoginDialog, 0, Prep::LoginTexts, nullptr},
    {kCheckAndChangePasswordDialog, 0, Prep::OwnPasswordTitle, nullptr},
    {kOtherPasswordDialog, GroupTable::kPassword, Prep::OtherPasswordTitle,
     &SystemMessage::NoPermissionToChangePasswords},
    {kChangeGroupDialog, GroupTable::kChangeGroup, Prep::GroupChange, &SystemMessage::NoPermissionToChangeGroups},
    {kCreateUserDialog, GroupTable::kCreate, Prep::CreateUser, &SystemMessage::NoPermissionToCreateUsers},
    {kDeleteUserDialog, GroupTable::kDelete, Prep::DeleteUser, &SystemMessage::NoPermissionToDeleteUsers},
    {kUnlockUserDialog, GroupTable::kLockUnlock, Prep::LoginTexts, &SystemMessage::NoPermissionToLockUnlockUsers},
};

}  // namespace

// Owner forms such as 0x520 have no case and get the default, so a request for a certain screen
// needs the constructor that takes a screen id.
int16_t DialogRequest::ScreenIdOf(uint16_t id, const UserDialogsAbs& dialogs) {
  switch (id) {
    case kLoginDialog: return -432;
    case kCheckAndChangePasswordDialog: return -429;
    case kOtherPasswordDialog: return -428;
    case kChangeGroupDialog: return -411;
    case kCreateUserDialog: return -426;
    case kDeleteUserDialog: return -425;
    case kUnlockUserDialog: return -423;
    case kShowUserGroups: return -408;
    case kChangePasswordDialog: return dialogs.GetStoredScreenId();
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
  // Logging in is the one request that makes sense with nobody logged in; the others stop here
  // with a message.
  if (id != kLoginDialog && id != kLoginDialog + kOnScreen && !m_dialogs.HasCurrentUser()) {
    SystemMessage::NoActiveUser(SystemMessage::ActionContinue);
    return;
  }
  bool prepared = false;
  bool ownerFlag = false;
  if (id == kShowUserGroups || id == kShowUserGroupsOnScreen) {
    prepared = m_dialogs.Prepare(Prep::SecondDialogText);
    ownerFlag = id == kShowUserGroupsOnScreen && m_owner;
  } else if (id == kChangePasswordDialog || id == kChangePasswordDialogOwn) {
    m_dialogs.SetExtraField(m_extra);
    // Replaces the screen id from either constructor, each time the request runs.
    m_screenId = m_dialogs.GetConfiguredScreenId();
    prepared = m_dialogs.Prepare(Prep::OwnPasswordTitle);
    ownerFlag = true;
  } else {
    const Row* row = nullptr;
    // Id 0x524 matches the group-change row, as 0x504 + 0x20. An id that fits no row ends the
    // request without a message.
    for (const Row& r : kRows)
      if (id == r.id || id == r.id + kOnScreen) row = &r;
    if (!row) return;
    // Tested before the preparation, so a refused request leaves the dialog fields untouched.
    if (row->right && !m_dialogs.MayActOnAnyGroup(row->right)) {
      row->refused(SystemMessage::ActionContinue);
      return;
    }
    prepared = m_dialogs.Prepare(row->preparation);
    // The owner form needs an owner to count as one, except for unlocking, where the id alone is
    // enough.
    ownerFlag = id == row->id + kOnScreen && (m_owner || id == kUnlockUserDialog + kOnScreen);
  }
  if (prepared) m_dialogs.OpenDialog(m_screenId, m_owner, ownerFlag);
}

bool UserDialogsOfService::HasCurrentUser() const {
  return UserDataBase::Exists() && UserDataBase::Instance().GetCurrentUser() != nullptr;
}

// A missing group table or user database means no permission.
bool UserDialogsOfService::MayActOnAnyGroup(uint8_t rights) const {
  if (!GroupTable::Exists() || !UserDataBase::Exists()) return false;
  return GroupTable::Instance().MayActOnAnyGroup(UserDataBase::Instance().GetCurrentUser(), rights);
}

bool UserDialogsOfService::Prepare(Preparation preparation) {
  Service& service = Service::Instance();
  switch (preparation) {
    case Preparation::LoginTexts: service.SetLoginDialogTexts(""); return true;
    // A null result means the title could not be prepared, and Execute then opens no dialog.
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
  // Negative screen ids wrap to the top of the 16-bit range: -432 becomes 65104 and -536 becomes
  // 65000, while 0x53C stays 1340.
  const uint16_t id = uint16_t(screenId);
  // Fields of a dialog shown before show what this request prepared.
  KPN::Controls::RefreshUserFields();
  if (Opener opener = InstalledOpener()) {
    // The wrapped ids of the built-in dialogs, from 65000 up, lose the owner flag here; lower
    // screen ids keep it.
    opener(id, ownerFlag && id < kFirstBuiltInId);
    return;
  }
  KPN_LOG(kq::Logger::Log::Info, "PopUp")
      << "User dialog " << screenId << " requested" << (ownerFlag ? " for its owner" : "") << "\n";
}

}  // namespace Usermanagement
