#include "sf/UserDialogKeyboard.h"

#include "controls/buttons/UserDialogRequest.h"
#include "controls/buttons/UserFieldBinding.h"
#include "controls/keyboards/Keyboard.h"
#include "controls/keyboards/KeyboardHostAbs.h"
#include "project/format/DisplayableValue.h"
#include "project/values/ValueText.h"
#include "screen/ScreenManager.h"
#include "sf/Confirmation.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserDataBase.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

#include <exception>

namespace Usermanagement {

namespace {

namespace Log = kq::Logger::Log;

const uint16_t kEnter = 0x483, kOk = 0x48F, kEnterAndScript = 0x4AB;
const uint16_t kClose = 0x484, kEscape = 0x41B;
// Closes a keyboard without writing its input anywhere.
const uint16_t kCloseWithoutWrite = 1156;
const uint16_t kForcedPasswordRequest = 0x53C;

bool IsAcceptKey(uint16_t key) { return key == kEnter || key == kOk || key == kEnterAndScript; }
bool IsDiscardKey(uint16_t key) { return key == kClose || key == kEscape; }

// The dialog's user operation; false when it was refused (the operation
// raised its message). followUp: a further dialog was queued.
bool PerformDialogOperation(uint16_t kind, std::string& typed, uint16_t& key, uint16_t script, bool& followUp) {
  Service& service = Service::Instance();
  UserDataBase& users = UserDataBase::Instance();
  switch (kind) {
    case kLoginDialog:
    case kLoginKeyboard: {
      // The keyboard's text is the password of the dialog's user.
      service.password.swap(typed);
      Wipe(typed);
      if (!service.LoginFromDialog()) return false;
      if (IsPasswordChangeRequired(users.GetCurrentUser())) {
        // The script of the accepting key waits for the password change.
        const uint16_t extra = key == kEnterAndScript ? script : 0xFFFF;
        if (key == kEnterAndScript) key = kEnter;
        DialogRequest(ServiceDialogs(), kForcedPasswordRequest, -1, nullptr, extra).Execute(0, 0);
        followUp = true;
      }
      return true;
    }
    case kCheckAndChangeDialog:
      if (!service.CheckCredentialsFromDialog()) return false;
      return users.ChangeOwnPasswordFromDialog();
    case kForcedPasswordDialog: return users.ChangeOwnPasswordFromDialog();
    case kOtherPasswordDialog:
    case kPasswordKeyboard: return users.ChangePasswordFromDialog(false);
    case kCreateUserDialog: return users.CreateUserFromDialog();
    case kDeleteUserDialog: return users.DeleteUserFromDialog();
    case kUnlockUserDialog: return users.UnlockUserFromDialog();
    case kChangeGroupDialog: return users.ChangeGroupFromDialog();
    default: return true;
  }
}

}  // namespace

UserDialogsAbs& ServiceDialogs() {
  static UserDialogsOfService dialogs;
  return dialogs;
}

DialogKeyboardTarget& DialogKeyboardTarget::Instance() {
  static DialogKeyboardTarget target;
  return target;
}

DialogKeyboardTarget::DialogKeyboardTarget()
    : m_value(new DisplayableValue(
          boost::movelib::unique_ptr<Value>(MakeLocalStringValue(255, DataModel::StrEncoding::Utf8).release()),
          NumberFormat::Decimal, nullptr, ValueFormatter::NoConversion, 0)) {
  // Typed passwords are shown masked and stay out of the key trace.
  m_value->SetPasswordMode(true, false);
}

DialogKeyboardTarget::~DialogKeyboardTarget() = default;

DisplayableValue* DialogKeyboardTarget::GetKeyboardValue() { return m_value.get(); }

void DialogKeyboardTarget::Wipe() { m_value->SetText(std::string()); }

void DialogKeyboardTarget::SetAnchor(const CGUIRect* rect) {
  m_anchor.reset(rect ? new CGUIObject(nullptr, rect->GetX1(), rect->GetY1(), rect->GetWidth(), rect->GetHeight())
                      : nullptr);
}

namespace {

void PostOpen(uint16_t keyboardId, bool fromTable, bool anchored, const CGUIRect& anchor) {
  KPN::Utility::WorkQueue::Instance().Post([keyboardId, fromTable, anchored, anchor] {
    ScreenManager* manager = ScreenManager::Instance();
    if (!manager) return;
    DialogKeyboardTarget& target = DialogKeyboardTarget::Instance();
    target.Wipe();
    target.SetAnchor(anchored ? &anchor : nullptr);
    manager->OpenKeyboardFromTable(fromTable, keyboardId, &target, 0, 0, false);
  });
}

}  // namespace

void PostOpenDialogKeyboard(uint16_t keyboardId, bool fromTable) { PostOpen(keyboardId, fromTable, false, CGUIRect()); }

void PostOpenDialogKeyboardAt(uint16_t keyboardId, bool fromTable, const CGUIRect& anchor) {
  PostOpen(keyboardId, fromTable, true, anchor);
}

void CloseKeyboardOrUserDialog(ScreenManager& manager, uint16_t key, uint16_t script) {
  KPN::Controls::Keyboard* keyboard = manager.GetTopKeyboard();
  const uint16_t kind = keyboard ? keyboard->GetEffectiveKeyboardId() : 0;
  if (!keyboard || !IsUserDialogKeyboard(kind)) {
    manager.CloseKeyboard(false, key, script);
    return;
  }
  bool followUp = false;
  if (IsAcceptKey(key)) {
    std::string typed = keyboard->GetEditText();
    // Right or wrong, what was typed does not stay in the keyboard.
    keyboard->Clear();
    const bool done = PerformDialogOperation(kind, typed, key, script, followUp);
    Wipe(typed);
    if (!done) return;
  } else if (IsDiscardKey(key) && kind == kForcedPasswordDialog && UserDataBase::Exists() &&
             IsPasswordChangeRequired(UserDataBase::Instance().GetCurrentUser())) {
    Service::Instance().Logout(false, false);
  }
  manager.CloseKeyboard(false, kCloseWithoutWrite, key == kEnterAndScript ? script : 0xFFFF);
  Service::Instance().ClearDialogFields(followUp);
  KPN::Controls::RefreshUserFields();
}

namespace {

void CloseOnGuiThread(uint16_t key, uint16_t script) {
  ScreenManager* manager = ScreenManager::Instance();
  if (!manager) return;
  try {
    CloseKeyboardOrUserDialog(*manager, key, script);
  } catch (const std::exception& e) {
    KPN_LOG(Log::Error, "Users") << "Closing a user dialog failed: " << e.what() << "\n";
  }
}

// The Enter and Escape keys of a keyboard whose key functions the project
// does not allow close it through here. The keyboard on top is still the
// screen manager's (the fields of a user dialog look at it).
class UserDialogKeyboardHost : public KPN::Controls::KeyboardHostAbs {
 public:
  void CloseKeyboard(bool, uint16_t keyCode, uint16_t script) override { CloseOnGuiThread(keyCode, script); }
  KPN::Controls::Keyboard* GetTopKeyboard() const override {
    ScreenManager* manager = ScreenManager::Instance();
    return manager ? manager->GetTopKeyboard() : nullptr;
  }
};

}  // namespace

void InstallUserDialogCloser() {
  SF::SetPopupCloser([](std::uint16_t key, std::uint16_t script) {
    KPN::Utility::WorkQueue::Instance().Post([key, script] { CloseOnGuiThread(key, script); });
  });
  static UserDialogKeyboardHost host;
  KPN::Controls::Keyboard::SetKeyboardHost(&host);
  // The dialogs that buttons and functions request are shown as keyboards
  // over the dialog text.
  UserDialogsOfService::SetOpener(&PostOpenDialogKeyboard);
}

}  // namespace Usermanagement
