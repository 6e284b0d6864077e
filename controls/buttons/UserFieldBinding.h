// Fields of the user dialogs: each kind of field shows and edits one of the
// texts that user management keeps for its dialogs (the user name, the
// password, the selected group, the new password and its confirmation), or
// a private text of the field's own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/foundation/DialogBase.h"

#include "controls/buttons/Action.h"
#include "platform/comm/DataModel/ObserverAbs.h"
#include "project/values/StringValue.h"

class DisplayableValue;

namespace KPN {
namespace Controls {

class ButtonBase;
class TextButton;

// The kinds of user fields (the field's function id).
enum UserFieldKind : uint16_t {
  kUserNameField = 0x498,
  kGroupField = 0x499,
  kPasswordField = 0x49A,
  kNewPasswordField = 0x49B,
  kConfirmationField = 0x49C,
  kUserListField = 0x4B0,
  kUserListFieldFlagged = 0x4B1,
  kGroupListField = 0x4B2,
  kLocalField = 0x4B8,
  kLocalFieldFlagged = 0x4B9,
};

bool IsUserField(uint16_t kind);
// The password, new password and confirmation fields: shown masked.
bool IsPasswordField(uint16_t kind);

// A text value over one dialog text of user management: the field and its
// keyboard edit the value, and every text written to it reaches the dialog
// text, which the dialog's operation then reads. Refresh copies the dialog
// text into the value (a dialog prepares its texts before its fields are
// made).
class DialogTextValue : public StringValue, private DataModel::ObserverAbs {
 public:
  explicit DialogTextValue(std::string* target);
  ~DialogTextValue() override;
  void Refresh() override;

 private:
  // Whoever writes the value (the field's keyboard, a script), the dialog
  // text follows.
  void OnValueChanged(DataModel::DataAbs*) override;
  void OnBeginUpdate(DataModel::DataAbs*) override {}
  void OnEndUpdate(DataModel::DataAbs*) override {}

  std::string* m_target;  // null: a private text
};

// Every user field shows its dialog text again (a dialog is prepared or its
// texts are cleared while its fields live on in a kept screen).
void RefreshUserFields();

// The dialog text a field kind shows; null for the kinds with a private
// text.
std::string* DialogTextOf(uint16_t kind);

// Shows the field's value in its text: the formatted text, else the
// field's own text (the key text of its kind).
class UserFieldText : public Action {
 public:
  UserFieldText(TextButton& field, DisplayableValue& value, std::string ownText);
  void Execute(int32_t, int32_t) override;

 private:
  TextButton& m_field;
  DisplayableValue& m_value;
  std::string m_ownText;
};

// Binds a field to its user-management text: the field's value source
// becomes that text; fields with a text handler show it. The binding is
// the field's release action: the keyboard action given opens the
// keyboard for the field's value. fixedMask: a password shows as a fixed
// mask rather than one mark per character.
class UserFieldBinding : public Action {
 public:
  UserFieldBinding(ButtonBase& field, uint16_t kind, Action* keyboard, const std::string& ownText,
                   bool fixedMask = false);
  ~UserFieldBinding() override;
  // Opens the keyboard of the text style (from the input settings when
  // fromTable, else the style is the keyboard id) for the field, as a pick
  // list of the model (rows of the entry kind, the column written).
  using ListOpener = std::function<void(bool fromTable, uint16_t style, ButtonBase& field,
                                        std::unique_ptr<DialogBase> model, uint8_t kind, uint8_t column)>;
  // The group, user-list and local fields pick their text from a list.
  void SetListOpener(uint16_t style, ListOpener opener) { m_style = style, m_opener = std::move(opener); }
  static bool PicksFromList(uint16_t kind);
  void Execute(int32_t, int32_t) override;
  DialogTextValue& GetValue() { return *m_value; }
  uint16_t GetKind() const { return m_kind; }

 private:
  class FieldRefresh;

  ButtonBase& m_field;
  uint16_t m_kind;
  std::unique_ptr<Action> m_keyboard;
  // Shared with the field's value source, which may outlive the binding.
  std::shared_ptr<DialogTextValue> m_value;
  std::unique_ptr<FieldRefresh> m_refresh;
  uint16_t m_style = 0;
  ListOpener m_opener;

  void OpenList();
};

}  // namespace Controls
}  // namespace KPN
