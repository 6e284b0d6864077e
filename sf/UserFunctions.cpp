/*
 * Carries out user-management calls in two stages: registration binds each id to a UserFunction
 * holding a kind, and the call operator switches on that kind while the id picks the variant, such
 * as a built-in or a project screen. Handlers check their name, user or permission first and then
 * act on the user database at once or post a keyboard, list or dialog to open later. For the
 * posted ones a true result means that the request was queued, not that the operator finished it.
 * The popups and handlers share the texts of Service and the selected group of UserDataBase, so
 * marking a group or locking a chosen user needs the popup still open on top.
 */
#include "sf/UserFunctions.h"

#include "sf/UserDialogKeyboard.h"
#include "controls/buttons/Button.h"
#include "controls/buttons/UserDialogRequest.h"
#include "controls/buttons/UserFieldBinding.h"
#include "controls/buttons/UserListModels.h"
#include "controls/keyboards/KeyboardInputFieldAbs.h"
#include "screen/items/ScreenActions.h"
#include "controls/keyboards/Keyboard.h"
#include "controls/keyboards/PopupContainer.h"
#include "project/values/StringValue.h"
#include "project/values/ValueStoreAbs.h"
#include "screen/ScreenManager.h"
#include "sf/Factory.h"
#include "render/FunctionIds.h"
#include "sf/Functors.h"
#include "sf/Registration.h"
#include "sysmsg/SystemMessage.h"
#include "users/EnvironmentAbs.h"
#include "users/GroupTable.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserDataBase.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

namespace Usermanagement {

namespace {

namespace Log = kq::Logger::Log;
const SystemMessage::Action kGoOn = SystemMessage::ActionContinue;
// Both ids lie in the built-in range that starts at 65000: 0xFE58 is 65112 and 0xFE5A is 65114.
const uint16_t kLoginKeyboardId = 0xFE58, kPasswordKeyboardId = 0xFE5A;
// Built-in popups have screen ids from here on.
const uint16_t kFirstBuiltInScreen = 65000;

// A project text, through the environment that user management runs in.
std::string ProjectText(uint32_t id) {
  // Without an environment the text is empty, which LoginAsUser and DeleteUser report as a missing
  // user name.
  EnvironmentAbs* environment = Service::Instance().GetEnvironment();
  return environment ? environment->GetProjectText(id) : std::string();
}

// A button names its user by text id; a script gives the text itself.
std::string TextIdOrText(const SF::Param& first, int16_t value) {
  // The value -1 marks a call whose first parameter is a text id; with any other value the
  // parameter's own text is taken.
  return value == -1 ? ProjectText(first.GetNumber()) : first.GetText();
}

// The text of the tag with that id; false for no tag or one without text.
bool TagText(uint32_t tagId, std::string& text) {
  // On failure the caller's text stays untouched. The IsString check has to come before the cast,
  // which is unchecked.
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  Value* value = store ? store->GetValue(tagId) : nullptr;
  if (!value || !value->IsString()) return false;
  text = static_cast<StringValue*>(value)->GetText();
  return true;
}

// Null while nobody is logged in, so handlers that need a user go through RequireCurrentUser
// first.
User* CurrentUser() { return UserDataBase::Instance().GetCurrentUser(); }

// Raises the message itself, so a caller just returns false and adds no second one.
bool RequireCurrentUser() {
  if (CurrentUser()) return true;
  SystemMessage::NoActiveUser(kGoOn);
  return false;
}

// The top popup's typed text, and the popup itself (null when none is open).
KPN::Controls::PopupContainer* TopPopup(std::string& editText) {
  ScreenManager* manager = ScreenManager::Instance();
  KPN::Controls::PopupContainer* popup = manager ? manager->GetTopPopup() : nullptr;
  // A popup that is not a keyboard leaves editText as the caller set it; callers pass an empty
  // string and so get an empty name. The cast also covers the null popup.
  if (KPN::Controls::Keyboard* keyboard = dynamic_cast<KPN::Controls::Keyboard*>(popup))
    editText = keyboard->GetEditText();
  return popup;
}

// The dialog is requested from the work queue, after this call has returned. The lambda therefore
// copies the id and the screen number and must not capture the parameter, which is a reference.
void PostDialogRequest(uint16_t id, const SF::Param& first) {
  // Relies on the order of the ids: the variants with a project screen must be numbered from
  // LoginDialogOnScreen upwards and the plain dialogs below it.
  const bool ownScreen = id >= SF::Ids::LoginDialogOnScreen;
  // The low 16 bits are kept as a signed number, so a screen from 32768 on turns negative here:
  // 65000 becomes -536.
  const int16_t screen = int16_t(first.GetNumber() & 0xFFFF);
  KPN::Utility::WorkQueue::Instance().Post([id, ownScreen, screen] {
    if (ownScreen)
      DialogRequest(ServiceDialogs(), id, screen, nullptr, 0xFFFF).Execute(0, 0);
    else
      DialogRequest(ServiceDialogs(), id, nullptr).Execute(0, 0);
  });
}

// These are 65126 and 65124, both built-in, which is how LockUnlockUser recognises the lock list
// when it is the top popup.
const uint16_t kListScreen = 0xFE66, kLockListScreen = 0xFE64;
// Tells the list popup what its rows stand for; the member list of a group also uses kUserRows,
// since its rows are users.
enum ListKind : uint8_t { kUserRows = 2, kLockRows = 3, kGroupRows = 4 };

// The texts that list popups write their choice into when no tag is named:
// the service's selection and user-name texts.
Value* SelectionValue() {
  // One static value serves every call, because the list opens after the handler has returned and
  // still needs a valid pointer. It is tied to the service's text by address and refreshed before
  // each use.
  static KPN::Controls::DialogTextValue value(&Service::Instance().selection);
  value.Refresh();
  return &value;
}
Value* UserNameValue() {
  static KPN::Controls::DialogTextValue value(&Service::Instance().userName);
  value.Refresh();
  return &value;
}

// Null for a missing store; OpenList turns a null value into a refused call, so the select
// functions need no check of their own.
Value* TagValue(const SF::Param& param) {
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  return store ? store->GetValue(param.GetNumber()) : nullptr;
}

// The list opens on the GUI thread; next to the button for the variants
// with a screen of the project.
bool OpenList(uint16_t screen, bool ownScreen, SF::ButtonBase* button, Value* value,
              std::unique_ptr<KPN::Controls::DialogBase> model, uint8_t kind, uint8_t column = 0) {
  // With no value to write the choice into, no popup is posted, and the model is freed with its
  // unique_ptr.
  if (!value) return false;
  const CGUIObject* anchor = ownScreen && button ? static_cast<const CGUIObject*>(button) : nullptr;
  KPN::Controls::PostListPopup(screen, anchor, value, std::move(model), kind, column);
  return true;
}

// Project screens come from the low 16 bits of the parameter; the built-in number is used for the
// plain variant, whatever the parameter holds.
uint16_t ScreenOf(bool ownScreen, const SF::Param& param, uint16_t builtIn) {
  return ownScreen ? uint16_t(param.GetNumber() & 0xFFFF) : builtIn;
}

// A list whose data changed (a user locked, a group chosen) is drawn anew.
void MarkEntryFieldChanged(KPN::Controls::PopupContainer* popup) {
  // Each step tolerates null: no popup, a popup that is no keyboard, or a keyboard without an
  // entry field leaves nothing to mark.
  auto* keyboard = dynamic_cast<KPN::Controls::Keyboard*>(popup);
  if (KPN::Controls::KeyboardInputFieldAbs* field = keyboard ? keyboard->GetEntryField() : nullptr)
    field->MarkChanged();
}

// One call of a user function, as the table hands it over.
struct Call {
  // The parameters are held by reference and live only as long as the call, so a posted lambda has
  // to copy what it needs instead of capturing a Call.
  std::uint16_t id;
  const SF::Param& first;
  const SF::Param& second;
  SF::ButtonBase* button;
  std::int16_t value;
};

// Only prepares the login: the name is set here, the keyboard supplies the password, and
// CloseKeyboardOrUserDialog performs the login on the accepting key.
bool LoginAsUser(const Call& call) {
  std::string name = TextIdOrText(call.first, call.value);
  if (name.empty()) {
    SystemMessage::Error("Cannot load login dialog: no username given.", kGoOn);
    return false;
  }
  // Cuts the name at its first NUL, as a fixed-length text may be padded: "anna" followed by two
  // NULs becomes "anna". Without a NUL, find gives npos and the whole name stays.
  name = name.substr(0, name.find('\0'));
  if (!UserDataBase::Instance().FindUser(name)) {
    SystemMessage::UserDoesNotExist(name, kGoOn);
    return false;
  }
  // Comes after the user check, so a refused call leaves the dialog texts alone, and before the
  // posting, so the keyboard finds them set.
  Service::Instance().SetLoginDialogTexts(name);
  const bool own = call.id == SF::Ids::LoginAsUserOnKeyboard;
  // The keyboard opens next to the key that asked for it, not over it.
  const uint16_t keyboard = own ? uint16_t(call.second.GetNumber()) : kLoginKeyboardId;
  if (call.button)
    PostOpenDialogKeyboardAt(keyboard, own, static_cast<const CGUIObject*>(call.button)->GetAbsRect());
  else
    PostOpenDialogKeyboard(keyboard, false);
  return true;
}

// Logs in without a dialog, from the texts of two tags; false without a message here when either
// tag is missing or has no text.
bool LoginUserVar(const Call& call) {
  Service& service = Service::Instance();
  std::string name, password;
  if (!TagText(call.first.GetNumber(), name) || !TagText(call.second.GetNumber(), password)) return false;
  const bool accepted = service.CheckLogin(name, password);
  // Clears the local copy as soon as the check is done, on success and failure alike; the tag
  // keeps its text.
  Wipe(password);
  // A due password change does not undo the login: the function still returns true, and the change
  // dialog is queued with the user already selected for it.
  if (accepted && IsPasswordChangeRequired(CurrentUser())) {
    service.SelectUser(name);
    KPN::Utility::WorkQueue::Instance().Post(
        [] { DialogRequest(ServiceDialogs(), SF::Ids::ChangePasswordDialog, nullptr).Execute(0, 0); });
  }
  return accepted;
}

// The list functions: which list, into which value, on which screen.
bool ShowUsers(const Call& call) {
  // Needs no logged-in user, unlike the group lists. The choice goes into the service's selection
  // text.
  const bool own = call.id == SF::Ids::ShowUsersOnScreen;
  return OpenList(ScreenOf(own, call.first, kListScreen), own, call.button, SelectionValue(),
                  KPN::Controls::MakeUserNameListModel(0, false), kUserRows);
}

// Here the first parameter names the tag that receives the choice, so the screen number moves to
// the second.
bool SelectUser(const Call& call) {
  const bool own = call.id == SF::Ids::SelectUserOnScreen;
  return OpenList(ScreenOf(own, call.second, kListScreen), own, call.button, TagValue(call.first),
                  KPN::Controls::MakeUserNameListModel(0, false), kUserRows);
}

bool ShowGroups(const Call& call) {
  if (!RequireCurrentUser()) return false;
  const bool own = call.id == SF::Ids::ShowGroupsOnScreen;
  return OpenList(ScreenOf(own, call.first, kListScreen), own, call.button, SelectionValue(),
                  KPN::Controls::MakeGroupNameListModel(), kGroupRows);
}

bool SelectGroup(const Call& call) {
  if (!RequireCurrentUser()) return false;
  const bool own = call.id == SF::Ids::SelectGroupOnScreen;
  return OpenList(ScreenOf(own, call.second, kListScreen), own, call.button, TagValue(call.first),
                  KPN::Controls::MakeGroupNameListModel(), kGroupRows);
}

// The first parameter gives the group, by text id or text; an unknown group returns false and
// opens nothing.
bool ShowMember(const Call& call) {
  if (!RequireCurrentUser()) return false;
  const Group* group = GroupTable::Instance().FindGroupByName(TextIdOrText(call.first, call.value));
  if (!group) return false;
  const bool own = call.id == SF::Ids::ShowMemberOnScreen;
  return OpenList(ScreenOf(own, call.second, kListScreen), own, call.button, SelectionValue(),
                  KPN::Controls::MakeGroupMemberListModel(group->id), kUserRows);
}

bool LockUser(const Call& call) {
  if (!RequireCurrentUser()) return false;
  // Asks for the right on at least one group, since no user is chosen yet when the list opens.
  if (!GroupTable::Instance().MayActOnAnyGroup(CurrentUser(), GroupTable::kLockUnlock)) {
    SystemMessage::NoPermissionToLockUnlockUsers(kGoOn);
    return false;
  }
  const bool own = call.id == SF::Ids::LockUserOnScreen;
  // The choice lands in the service's user name, where LockUnlockUser looks for it when the popup
  // is a project screen.
  return OpenList(ScreenOf(own, call.first, kLockListScreen), own, call.button, UserNameValue(),
                  KPN::Controls::MakeLockableUserListModel(), kLockRows, 1);
}

// The user chosen in the top pop-up is locked or unlocked.
bool LockUnlockUser(const Call& call) {
  UserDataBase& users = UserDataBase::Instance();
  Service& service = Service::Instance();
  std::string edit;
  KPN::Controls::PopupContainer* popup = TopPopup(edit);
  if (!popup) return false;
  // The popup's own text counts on a built-in screen or when the service has no user name. Screen
  // 65124 takes the edit text; project screen 12 takes the stored name "anna", or the edit text if
  // that name is empty.
  const std::string name =
      popup->GetScreenNumber() >= kFirstBuiltInScreen || service.userName.empty() ? edit : service.userName;
  User* user = users.FindUser(name);
  if (!user) return false;
  if (call.id == SF::Ids::LockChosenUser)
    users.LockUser(user, false, true);
  else
    users.UnlockUser(user, false, true);
  // The change came from outside the list, so its entry field must be marked for the new state to
  // show.
  MarkEntryFieldChanged(popup);
  return true;
}

// Stores the text of the top popup as the selected group, without checking that such a group
// exists.
bool MarkGroupInScrollList() {
  std::string edit;
  KPN::Controls::PopupContainer* popup = TopPopup(edit);
  if (!popup) return false;
  UserDataBase::Instance().selectedGroup = edit;
  MarkEntryFieldChanged(popup);
  return true;
}

// Takes the name by text id only; an unknown user gives false with no message raised here.
bool UnlockUserX(const Call& call) {
  UserDataBase& users = UserDataBase::Instance();
  User* user = users.FindUser(ProjectText(call.first.GetNumber()));
  return user && users.UnlockUser(user, false, true);
}

// The name by text id or text (DeleteUserX), or from a tag (DeleteUserVar).
bool DeleteUser(const Call& call, bool fromTag) {
  std::string name;
  if (!fromTag)
    name = TextIdOrText(call.first, call.value);
  else if (!TagText(call.first.GetNumber(), name))
    return false;
  // Catches an empty name from both sources: a text id without a text, or a tag that holds an
  // empty string.
  if (name.empty()) {
    SystemMessage::Error("Cannot delete user: no username given.", kGoOn);
    return false;
  }
  return UserDataBase::Instance().DeleteUser(name, false, true);
}

bool ChangePasswordUserX(const Call& call) {
  const std::string name = ProjectText(call.first.GetNumber());
  User* user = UserDataBase::Instance().FindUser(name);
  if (!user) {
    SystemMessage::UserDoesNotExist(name, kGoOn);
    return false;
  }
  // Users may change their own password without the group right. With nobody logged in this is
  // false, and the permission check below decides.
  const bool own = user == CurrentUser();
  if (!own && !GroupTable::Instance().MayActOnGroup(CurrentUser(), user->group, GroupTable::kPassword)) {
    SystemMessage::NoPermissionToChangePassword(name, kGoOn);
    return false;
  }
  // The title must be in place before the keyboard is posted; if it cannot be prepared, no
  // keyboard opens.
  if (!PrepareChangePasswordTitle(name, own)) return false;
  const bool ownScreen = call.id == SF::Ids::ChangePasswordUserXOnKeyboard;
  PostOpenDialogKeyboard(ownScreen ? uint16_t(call.second.GetNumber()) : kPasswordKeyboardId, ownScreen && call.button);
  return true;
}

}  // namespace

bool UserFunction::operator()(std::uint16_t id, const SF::Param& first, const SF::Param& second, SF::ButtonBase* button,
                              std::int16_t value, SF::Caller, SF::Completion&) const {
  // Bundles the arguments for the handlers; the caller and completion arguments are not used by
  // any kind.
  const Call call{id, first, second, button, value};
  switch (m_kind) {
    case Logout: return Service::Instance().Logout(false, false);
    case LoginAsUser: return Usermanagement::LoginAsUser(call);
    case LoginUserVar: return Usermanagement::LoginUserVar(call);
    case ShowUsers: return Usermanagement::ShowUsers(call);
    case SelectUser: return Usermanagement::SelectUser(call);
    case ShowGroups: return Usermanagement::ShowGroups(call);
    case SelectGroup: return Usermanagement::SelectGroup(call);
    case ShowMember: return Usermanagement::ShowMember(call);
    case ShowUserGroups: return RequireCurrentUser();
    case LockUser: return Usermanagement::LockUser(call);
    case LockUnlockUser: return Usermanagement::LockUnlockUser(call);
    case MarkGroupInScrollList: return Usermanagement::MarkGroupInScrollList();
    case UnlockUserX: return Usermanagement::UnlockUserX(call);
    case DeleteUserX: return DeleteUser(call, false);
    case DeleteUserVar: return DeleteUser(call, true);
    case ChangePasswordUserX: return Usermanagement::ChangePasswordUserX(call);
    case RefreshAutoLogoutTime: return GroupTable::Instance().RefreshLogoutTime(TextIdOrText(first, value));
    // Returns true once the request is queued; the outcome of the dialog is not known here.
    case DialogWrapper: PostDialogRequest(id, first); return true;
  }
  return false;
}

}  // namespace Usermanagement

namespace SF {

void RegisterUserFunctions(RegistrationContext& c) {
  using Usermanagement::UserFunction;
  // Gives the ids of one call the same kind, so a handler that serves several ids has to tell them
  // apart by the id it receives.
  auto under = [&c](std::initializer_list<IdRange> ids, UserFunction::Kind kind) {
    RegisterUnder(c, ids, UserFunction(kind));
  };
  under({Id(Ids::LoginAsUser), Id(Ids::LoginAsUserOnKeyboard)}, UserFunction::LoginAsUser);
  under({Id(Ids::Logout)}, UserFunction::Logout);
  under({Id(Ids::ShowUsers), Id(Ids::ShowUsersOnScreen)}, UserFunction::ShowUsers);
  under({Id(Ids::ShowMember), Id(Ids::ShowMemberOnScreen)}, UserFunction::ShowMember);
  under({Id(Ids::LockUser), Id(Ids::LockUserOnScreen)}, UserFunction::LockUser);
  under({Id(Ids::SelectUser), Id(Ids::SelectUserOnScreen)}, UserFunction::SelectUser);
  under({Id(Ids::ShowGroups), Id(Ids::ShowGroupsOnScreen)}, UserFunction::ShowGroups);
  under({Id(Ids::ShowUserGroups), Id(Ids::ShowUserGroupsOnScreen)}, UserFunction::ShowUserGroups);
  under({Id(Ids::SelectGroup), Id(Ids::SelectGroupOnScreen)}, UserFunction::SelectGroup);
  under({Id(Ids::ChangePasswordUserX), Id(Ids::ChangePasswordUserXOnKeyboard)}, UserFunction::ChangePasswordUserX);
  under({Id(Ids::MarkGroupInScrollList)}, UserFunction::MarkGroupInScrollList);
  // Both ids share one handler, which locks for LockChosenUser and unlocks for any other id; a
  // third id added here would unlock.
  under({Id(Ids::LockChosenUser), Id(Ids::UnlockChosenUser)}, UserFunction::LockUnlockUser);
  under({Id(Ids::RefreshAutoLogoutTime)}, UserFunction::RefreshAutoLogoutTime);
  under({Id(Ids::UnlockUserX)}, UserFunction::UnlockUserX);
  // Ids that fall inside the two ranges are routed to the dialogs as well, so an unrelated
  // function must not be numbered between their ends.
  under({Id(Ids::LoginDialog), Id(Ids::LoginDialogOnScreen),
         IdRange(Ids::CheckAndChangePasswordDialog, Ids::DeleteUserDialog),
         IdRange(Ids::CheckAndChangePasswordDialogOnScreen, Ids::DeleteUserDialogOnScreen), Id(Ids::UnlockUserDialog),
         Id(Ids::UnlockUserDialogOnScreen)},
        UserFunction::DialogWrapper);
  // Two kinds instead of two ids under one, because the kind tells DeleteUser whether the name
  // comes from a text or from a tag.
  under({Id(Ids::DeleteUserX)}, UserFunction::DeleteUserX);
  under({Id(Ids::DeleteUserVar)}, UserFunction::DeleteUserVar);
  under({Id(Ids::LoginUserVar)}, UserFunction::LoginUserVar);
  // An accepting key on a user dialog performs the dialog's operation.
  Usermanagement::InstallUserDialogCloser();
  // Keys typed into a keyboard that edits a password stay out of the trace.
  c.table->SetSecretEntryCheck(&IsPasswordBeingTyped);
}

}  // namespace SF
