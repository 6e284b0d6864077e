#include "app/users/UserFunctions.h"

#include "app/users/UserDialogKeyboard.h"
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
const uint16_t kLoginKeyboardId = 0xFE58, kPasswordKeyboardId = 0xFE5A;
// Built-in popups have screen ids from here on.
const uint16_t kFirstBuiltInScreen = 65000;

// A project text, through the environment that user management runs in.
std::string ProjectText(uint32_t id)
{
    EnvironmentAbs* environment = Service::Instance().GetEnvironment();
    return environment ? environment->GetProjectText(id) : std::string();
}

// A button names its user by text id; a script gives the text itself.
std::string TextIdOrText(const SF::Param& first, int16_t value)
{
    return value == -1 ? ProjectText(first.GetNumber()) : first.GetText();
}

// The text of the tag with that id; false for no tag or one without text.
bool TagText(uint32_t tagId, std::string& text)
{
    ValueStoreAbs* store = ValueStoreAbs::Installed();
    Value* value = store ? store->GetValue(tagId) : nullptr;
    if (!value || !value->IsString()) return false;
    text = static_cast<StringValue*>(value)->GetText();
    return true;
}

User* CurrentUser() { return UserDataBase::Instance().GetCurrentUser(); }

bool RequireCurrentUser()
{
    if (CurrentUser()) return true;
    SystemMessage::NoActiveUser(kGoOn);
    return false;
}

// The top popup's typed text, and the popup itself (null when none is open).
KPN::Controls::PopupContainer* TopPopup(std::string& editText)
{
    ScreenManager* manager = ScreenManager::Instance();
    KPN::Controls::PopupContainer* popup = manager ? manager->GetTopPopup() : nullptr;
    if (KPN::Controls::Keyboard* keyboard = dynamic_cast<KPN::Controls::Keyboard*>(popup))
        editText = keyboard->GetEditText();
    return popup;
}

void PostDialogRequest(uint16_t id, const SF::Param& first)
{
    const bool ownScreen = id >= 0x0520;
    const int16_t screen = int16_t(first.GetNumber() & 0xFFFF);
    KPN::Utility::WorkQueue::Instance().Post([id, ownScreen, screen] {
        if (ownScreen)
            DialogRequest(ServiceDialogs(), id, screen, nullptr, 0xFFFF).Execute(0, 0);
        else
            DialogRequest(ServiceDialogs(), id, nullptr).Execute(0, 0);
    });
}

const uint16_t kListScreen = 0xFE66, kLockListScreen = 0xFE64;
enum ListKind : uint8_t { kUserRows = 2, kLockRows = 3, kGroupRows = 4 };

// The texts that list popups write their choice into when no tag is named:
// the service's selection and user-name texts.
Value* SelectionValue()
{
    static KPN::Controls::DialogTextValue value(&Service::Instance().selection);
    value.Refresh();
    return &value;
}
Value* UserNameValue()
{
    static KPN::Controls::DialogTextValue value(&Service::Instance().userName);
    value.Refresh();
    return &value;
}

Value* TagValue(const SF::Param& param)
{
    ValueStoreAbs* store = ValueStoreAbs::Installed();
    return store ? store->GetValue(param.GetNumber()) : nullptr;
}

// The list opens on the GUI thread; next to the button for the variants
// with a screen of the project.
bool OpenList(uint16_t screen, bool ownScreen, SF::ButtonBase* button, Value* value,
              std::unique_ptr<KPN::Controls::DialogBase> model, uint8_t kind, uint8_t column = 0)
{
    if (!value) return false;
    const CGUIObject* anchor = ownScreen && button ? static_cast<const CGUIObject*>(button) : nullptr;
    KPN::Controls::PostListPopup(screen, anchor, value, std::move(model), kind, column);
    return true;
}

uint16_t ScreenOf(bool ownScreen, const SF::Param& param, uint16_t builtIn)
{
    return ownScreen ? uint16_t(param.GetNumber() & 0xFFFF) : builtIn;
}

// A list whose data changed (a user locked, a group chosen) is drawn anew.
void MarkEntryFieldChanged(KPN::Controls::PopupContainer* popup)
{
    auto* keyboard = dynamic_cast<KPN::Controls::Keyboard*>(popup);
    if (KPN::Controls::KeyboardInputFieldAbs* field = keyboard ? keyboard->GetEntryField() : nullptr)
        field->MarkChanged();
}

} // namespace

bool UserFunction::operator()(std::uint16_t id, const SF::Param& first, const SF::Param& second,
                              SF::ButtonBase* button, std::int16_t value, SF::Caller, SF::Completion&) const
{
    Service& service = Service::Instance();
    UserDataBase& users = UserDataBase::Instance();
    GroupTable& groups = GroupTable::Instance();
    switch (kind_) {
    case Logout:
        return service.Logout(false, false);

    case LoginAsUser: {
        std::string name = TextIdOrText(first, value);
        if (name.empty()) {
            SystemMessage::Error("Cannot load login dialog: no username given.", kGoOn);
            return false;
        }
        name = name.substr(0, name.find('\0'));
        if (!users.FindUser(name)) {
            SystemMessage::UserDoesNotExist(name, kGoOn);
            return false;
        }
        service.SetLoginDialogTexts(name);
        const bool own = id == 0x0527;
        // The keyboard opens next to the key that asked for it, not over it.
        const uint16_t keyboard = own ? uint16_t(second.GetNumber()) : kLoginKeyboardId;
        if (button)
            PostOpenDialogKeyboardAt(keyboard, own, static_cast<const CGUIObject*>(button)->GetAbsRect());
        else
            PostOpenDialogKeyboard(keyboard, false);
        return true;
    }

    case LoginUserVar: {
        std::string name, password;
        if (!TagText(first.GetNumber(), name) || !TagText(second.GetNumber(), password)) return false;
        const bool accepted = service.CheckLogin(name, password);
        Wipe(password);
        if (accepted && IsPasswordChangeRequired(CurrentUser())) {
            service.SelectUser(name);
            KPN::Utility::WorkQueue::Instance().Post(
                [] { DialogRequest(ServiceDialogs(), 0x053C, nullptr).Execute(0, 0); });
        }
        return accepted;
    }

    case ShowUsers: {
        const bool own = id == 0x052B;
        return OpenList(ScreenOf(own, first, kListScreen), own, button, SelectionValue(),
                        KPN::Controls::MakeUserNameListModel(0, false), kUserRows);
    }
    case SelectUser: {
        const bool own = id == 0x052C;
        return OpenList(ScreenOf(own, second, kListScreen), own, button, TagValue(first),
                        KPN::Controls::MakeUserNameListModel(0, false), kUserRows);
    }
    case ShowGroups: {
        if (!RequireCurrentUser()) return false;
        const bool own = id == 0x0535;
        return OpenList(ScreenOf(own, first, kListScreen), own, button, SelectionValue(),
                        KPN::Controls::MakeGroupNameListModel(), kGroupRows);
    }
    case SelectGroup: {
        if (!RequireCurrentUser()) return false;
        const bool own = id == 0x053B;
        return OpenList(ScreenOf(own, second, kListScreen), own, button, TagValue(first),
                        KPN::Controls::MakeGroupNameListModel(), kGroupRows);
    }
    case ShowMember: {
        if (!RequireCurrentUser()) return false;
        const Group* group = groups.FindGroupByName(TextIdOrText(first, value));
        if (!group) return false;
        const bool own = id == 0x0539;
        return OpenList(ScreenOf(own, second, kListScreen), own, button, SelectionValue(),
                        KPN::Controls::MakeGroupMemberListModel(group->id), kUserRows);
    }

    case ShowUserGroups:
        return RequireCurrentUser();

    case LockUser:
        if (!RequireCurrentUser()) return false;
        if (!groups.MayActOnAnyGroup(CurrentUser(), GroupTable::kLockUnlock)) {
            SystemMessage::NoPermissionToLockUnlockUsers(kGoOn);
            return false;
        }
        return OpenList(ScreenOf(id == 0x0531, first, kLockListScreen), id == 0x0531, button, UserNameValue(),
                        KPN::Controls::MakeLockableUserListModel(), kLockRows, 1);

    case LockUnlockUser: {
        std::string edit;
        KPN::Controls::PopupContainer* popup = TopPopup(edit);
        if (!popup) return false;
        const std::string name =
            popup->GetScreenNumber() >= kFirstBuiltInScreen || service.userName.empty() ? edit : service.userName;
        User* user = users.FindUser(name);
        if (!user) return false;
        if (id == 0x04B3)
            users.LockUser(user, false, true);
        else
            users.UnlockUser(user, false, true);
        MarkEntryFieldChanged(popup);
        return true;
    }

    case MarkGroupInScrollList: {
        std::string edit;
        KPN::Controls::PopupContainer* popup = TopPopup(edit);
        if (!popup) return false;
        users.selectedGroup = edit;
        MarkEntryFieldChanged(popup);
        return true;
    }

    case UnlockUserX: {
        User* user = users.FindUser(ProjectText(first.GetNumber()));
        return user && users.UnlockUser(user, false, true);
    }

    case DeleteUserX:
    case DeleteUserVar: {
        std::string name;
        if (kind_ == DeleteUserX)
            name = TextIdOrText(first, value);
        else if (!TagText(first.GetNumber(), name))
            return false;
        if (name.empty()) {
            SystemMessage::Error("Cannot delete user: no username given.", kGoOn);
            return false;
        }
        return users.DeleteUser(name, false, true);
    }

    case ChangePasswordUserX: {
        const std::string name = ProjectText(first.GetNumber());
        User* user = users.FindUser(name);
        if (!user) {
            SystemMessage::UserDoesNotExist(name, kGoOn);
            return false;
        }
        const bool own = user == CurrentUser();
        if (!own && !groups.MayActOnGroup(CurrentUser(), user->group, GroupTable::kPassword)) {
            SystemMessage::NoPermissionToChangePassword(name, kGoOn);
            return false;
        }
        if (!PrepareChangePasswordTitle(name, own)) return false;
        const bool ownScreen = id == 0x052A;
        PostOpenDialogKeyboard(ownScreen ? uint16_t(second.GetNumber()) : kPasswordKeyboardId, ownScreen && button);
        return true;
    }

    case RefreshAutoLogoutTime:
        return groups.RefreshLogoutTime(TextIdOrText(first, value));

    case DialogWrapper:
        PostDialogRequest(id, first);
        return true;
    }
    return false;
}

void RegisterUserFunctions(SF::RegistrationContext& c)
{
    using SF::Id;
    using SF::IdRange;
    auto under = [&c](std::initializer_list<IdRange> ids, UserFunction::Kind kind) {
        SF::RegisterUnder(c, ids, UserFunction(kind));
    };
    under({Id(0x0507), Id(0x0527)}, UserFunction::LoginAsUser);
    under({Id(0x0501)}, UserFunction::Logout);
    under({Id(0x050B), Id(0x052B)}, UserFunction::ShowUsers);
    under({Id(0x0538), Id(0x0539)}, UserFunction::ShowMember);
    under({Id(0x0530), Id(0x0531)}, UserFunction::LockUser);
    under({Id(0x050C), Id(0x052C)}, UserFunction::SelectUser);
    under({Id(0x0534), Id(0x0535)}, UserFunction::ShowGroups);
    under({Id(0x0536), Id(0x0537)}, UserFunction::ShowUserGroups);
    under({Id(0x053A), Id(0x053B)}, UserFunction::SelectGroup);
    under({Id(0x050A), Id(0x052A)}, UserFunction::ChangePasswordUserX);
    under({Id(0x04B5)}, UserFunction::MarkGroupInScrollList);
    under({Id(0x04B3), Id(0x04B4)}, UserFunction::LockUnlockUser);
    under({Id(0x050D)}, UserFunction::RefreshAutoLogoutTime);
    under({Id(0x0509)}, UserFunction::UnlockUserX);
    under({Id(0x0500), Id(0x0520), IdRange(0x0502, 0x0506), IdRange(0x0522, 0x0526), Id(0x0508), Id(0x0528)},
          UserFunction::DialogWrapper);
    under({Id(0x053E)}, UserFunction::DeleteUserX);
    under({Id(0x053F)}, UserFunction::DeleteUserVar);
    under({Id(0x0540)}, UserFunction::LoginUserVar);
    // An accepting key on a user dialog performs the dialog's operation.
    InstallUserDialogCloser();
    // Keys typed into a keyboard that edits a password stay out of the trace.
    c.table->SetSecretEntryCheck(&SF::IsPasswordBeingTyped);
}

void InstallUserFunctions() { SF::SetRuntimeStep(SF::Step::User, &RegisterUserFunctions); }

} // namespace Usermanagement
