#include "controls/buttons/UserFieldBinding.h"

#include "controls/buttons/Button.h"
#include "controls/buttons/FormattedValueSource.h"
#include "platform/comm/DataModel/DataAbs.h"
#include "project/format/DisplayableValue.h"
#include "tags/store/UpdateObserver.h"

#include <set>
#include "controls/buttons/UserListModels.h"
#include "controls/keyboards/Keyboard.h"
#include "users/GroupTable.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserDataBase.h"
#include "users/UserDialogIds.h"

namespace KPN {
namespace Controls {

namespace {

// Dialog texts and the fields' own texts hold at most this many characters.
const uint16_t kTextLength = 255;
const uint8_t kPlainMode = 4;

// The kinds whose field shows its text through a text handler.
bool HasTextHandler(uint16_t kind) {
  switch (kind) {
    case kUserNameField:
    case kGroupField:
    case kGroupListField:
    case kPasswordField:
    case kNewPasswordField:
    case kConfirmationField: return true;
    default: return false;
  }
}

// The dialog texts shown by live fields (GUI thread only).
std::set<DialogTextValue*>& LiveTexts() {
  static std::set<DialogTextValue*> texts;
  return texts;
}

// The field's value source: it keeps the value alive at least as long as
// the formatter that reads it (bases are destroyed in reverse order).
struct HeldValue {
  explicit HeldValue(std::shared_ptr<DialogTextValue> value) : held(std::move(value)) {}
  std::shared_ptr<DialogTextValue> held;
};

class DialogTextSource : private HeldValue, public FormattedValueSource {
 public:
  explicit DialogTextSource(std::shared_ptr<DialogTextValue> value)
      : HeldValue(value),
        FormattedValueSource(std::unique_ptr<DisplayableValue>(
            new DisplayableValue(value.get(), 0, nullptr, ValueFormatter::NoConversion, kPlainMode))) {}
};

}  // namespace

// The field follows its text also while its screen lies under a keyboard
// and has let go of its subscriptions: the keyboard that edits the text
// is usually the one on top.
class UserFieldBinding::FieldRefresh : public UpdateObserver {
 public:
  explicit FieldRefresh(ButtonBase& field) : m_field(field) {}
  void OnTagChanged(DataModel::DataAbs*) override { m_field.OnValueChanged(); }

 private:
  ButtonBase& m_field;
};

bool IsPasswordField(uint16_t kind) {
  return kind == kPasswordField || kind == kNewPasswordField || kind == kConfirmationField;
}

bool IsUserField(uint16_t kind) {
  switch (kind) {
    case kUserNameField:
    case kGroupField:
    case kPasswordField:
    case kNewPasswordField:
    case kConfirmationField:
    case kGroupListField:
    case kLocalField:
    case kLocalFieldFlagged: return true;
    default: return false;
  }
}

std::string* DialogTextOf(uint16_t kind) {
  Usermanagement::Service& service = Usermanagement::Service::Instance();
  Usermanagement::UserDataBase& users = Usermanagement::UserDataBase::Instance();
  switch (kind) {
    case kGroupField:
    case kGroupListField: return &users.selectedGroup;
    case kPasswordField: return &service.password;
    case kNewPasswordField: return &users.newPassword;
    case kConfirmationField: return &users.confirmation;
    case kLocalField:
    case kLocalFieldFlagged: return nullptr;
    default: return &service.userName;
  }
}

DialogTextValue::DialogTextValue(std::string* target)
    : StringValue(kTextLength, DataModel::StrEncoding::Utf8), m_target(target) {
  SetInternal(true);
  SetLocal(true);
  SetUserLogged(false);
  Refresh();
  if (!m_target) return;
  GetData()->AddObserver(this);
  LiveTexts().insert(this);
}

DialogTextValue::~DialogTextValue() {
  if (!m_target) return;
  LiveTexts().erase(this);
  GetData()->RemoveObserver(this);
}

void RefreshUserFields() {
  for (DialogTextValue* text : LiveTexts()) text->Refresh();
}

void DialogTextValue::OnValueChanged(DataModel::DataAbs*) {
  if (!m_target) return;
  const std::string text = GetText();
  // A refresh from the dialog text changes nothing there.
  if (*m_target == text) return;
  *m_target = text;
  // Other fields of the same text show it too (a user chosen from the
  // user list shows in the dialog's user-name field).
  for (DialogTextValue* other : LiveTexts())
    if (other != this && other->m_target == m_target) other->Refresh();
}

void DialogTextValue::Refresh() {
  if (m_target) SetText(*m_target);
}

UserFieldText::UserFieldText(TextButton& field, DisplayableValue& value, std::string ownText)
    : m_field(field), m_value(value), m_ownText(std::move(ownText)) {}

void UserFieldText::Execute(int32_t, int32_t) {
  std::string text = m_value.GetText();
  if (text.empty()) text = m_ownText;
  for (uint32_t state = 0; state < m_field.GetStateCount(); ++state) m_field.SetStateText(state, text);
}

UserFieldBinding::UserFieldBinding(ButtonBase& field, uint16_t kind, Action* keyboard, const std::string& ownText,
                                   bool fixedMask)
    : m_field(field), m_kind(kind), m_keyboard(keyboard), m_value(new DialogTextValue(DialogTextOf(kind))) {
  auto* source = new DialogTextSource(m_value);
  // Passwords never show in the clear, whatever the field's text style.
  if (IsPasswordField(kind)) source->GetFormatter()->SetPasswordMode(true, fixedMask);
  field.ReplaceValueSource(source);
  m_refresh.reset(new FieldRefresh(field));
  m_value->GetData()->AddObserver(m_refresh.get());
  if (HasTextHandler(kind))
    if (auto* text = dynamic_cast<TextButton*>(&field)) {
      field.SetValueHandler(new UserFieldText(*text, *source->GetFormatter(), ownText));
      field.OnValueChanged();
    }
}

UserFieldBinding::~UserFieldBinding() { m_value->GetData()->RemoveObserver(m_refresh.get()); }

bool UserFieldBinding::PicksFromList(uint16_t kind) {
  switch (kind) {
    case kGroupField:
    case kGroupListField:
    case kUserListField:
    case kUserListFieldFlagged:
    case kLocalField:
    case kLocalFieldFlagged: return true;
    default: return false;
  }
}

void UserFieldBinding::Execute(int32_t a, int32_t b) {
  // A group field starts from an empty choice.
  if (m_kind == kGroupField || m_kind == kGroupListField) m_value->Set(std::string());
  if (PicksFromList(m_kind) && m_opener) return OpenList();
  if (m_keyboard) m_keyboard->Execute(a, b);
}

namespace {

// The group of the user that the dialog names (its user-name text), or "".
std::string GroupOfNamedUser() {
  const Usermanagement::User* user =
      Usermanagement::UserDataBase::Instance().FindUser(Usermanagement::Service::Instance().userName);
  return user && user->group ? user->group->name : std::string();
}

}  // namespace

// Which list a field offers depends on the dialog it lies on: the top
// keyboard is that dialog.
void UserFieldBinding::OpenList() {
  Keyboard* top = Keyboard::TopKeyboard();
  const uint16_t dialog = top ? top->GetEffectiveKeyboardId() : 0;
  Usermanagement::UserDataBase& users = Usermanagement::UserDataBase::Instance();
  std::unique_ptr<DialogBase> model;
  uint8_t kind = 0, column = 0;
  switch (m_kind) {
    case kGroupField:
    case kGroupListField: {
      uint8_t right = 0;
      if (dialog == Usermanagement::kChangeGroupDialog) {
        right = Usermanagement::GroupTable::kChangeGroup;
        // The group the user has now is the one chosen until another is.
        const std::string group = GroupOfNamedUser();
        if (!group.empty()) users.selectedGroup = group, m_value->Refresh();
      } else if (dialog == Usermanagement::kCreateUserDialog) {
        right = Usermanagement::GroupTable::kCreate;
      }
      model = MakeGroupChoiceListModel(right);
      kind = 5, column = 1;
      break;
    }
    case kUserListField:
    case kUserListFieldFlagged: {
      uint8_t right = 0;
      switch (dialog) {
        case Usermanagement::kUnlockUserDialog: right = Usermanagement::GroupTable::kLockUnlock; break;
        case Usermanagement::kDeleteUserDialog: right = Usermanagement::GroupTable::kDelete; break;
        case Usermanagement::kOtherPasswordDialog: right = Usermanagement::GroupTable::kPassword; break;
        case Usermanagement::kChangeGroupDialog: right = Usermanagement::GroupTable::kChangeGroup; break;
        default: break;
      }
      model = MakeUserNameListModel(right, dialog == Usermanagement::kUnlockUserDialog);
      kind = 2, column = 0;
      break;
    }
    default:
      if (top && Usermanagement::IsUserDialogKeyboard(dialog)) {
        users.selectedGroup = GroupOfNamedUser();
        model = MakeGroupChoiceListModel(0);
        kind = 5, column = 1;
      } else {
        model = MakeGroupNameListModel();
        kind = 4, column = 0;
      }
      break;
  }
  const bool fromTable = m_kind == kGroupListField || m_kind == kUserListFieldFlagged || m_kind == kLocalFieldFlagged;
  m_opener(fromTable, m_style, m_field, std::move(model), kind, column);
}

}  // namespace Controls
}  // namespace KPN
