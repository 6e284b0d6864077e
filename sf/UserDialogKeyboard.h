// The keyboards that stand for the user-management dialogs: the login
// keyboard edits a masked text that is never written to a tag, and an
// accepting key on any of these dialogs first performs the dialog's user
// operation; a refused operation keeps the keyboard open.
#pragma once

#include "controls/keyboards/KeyboardTargetAbs.h"
#include "platform/guikit/CGUIObject.h"
#include "users/UserDialogIds.h"

#include <cstdint>
#include <memory>
#include <string>

class DisplayableValue;
class ScreenManager;

namespace Usermanagement {

class UserDialogsAbs;
// The user dialogs of the process's user management, as the dialog
// requests of buttons and functions open them.
UserDialogsAbs& ServiceDialogs();

// What the login keyboard edits: a masked text of at most 255 characters.
// The typed text is taken by the dialog operation when the operator
// accepts, and wiped after every attempt.
class DialogKeyboardTarget : public KPN::Controls::KeyboardTargetAbs {
 public:
  static DialogKeyboardTarget& Instance();
  DialogKeyboardTarget();
  ~DialogKeyboardTarget() override;

  DisplayableValue* GetKeyboardValue() override;
  CGUIObject* GetKeyboardAnchorObject() override { return m_anchor.get(); }
  void EndEditing() override { Wipe(); }
  void CancelEditing() override { Wipe(); }
  void Wipe();
  // The place the keyboard opens next to (a copy: the key that asked may
  // go first); null for the keyboard's own placement.
  void SetAnchor(const CGUIRect* rect);

 private:
  std::unique_ptr<DisplayableValue> m_value;
  std::unique_ptr<CGUIObject> m_anchor;
};

// Opens the keyboard of the id (from the keyboard table when fromTable is
// set) for the login text, on the GUI thread at its next pass.
void PostOpenDialogKeyboard(uint16_t keyboardId, bool fromTable);
// The same, next to the key that asked for it (its absolute rectangle).
void PostOpenDialogKeyboardAt(uint16_t keyboardId, bool fromTable, const CGUIRect& anchor);

// Closes the top keyboard with the key and script: a user-management
// dialog performs its operation first on an accepting key and stays open
// when it fails; it never writes a tag, and its entries are cleared after.
void CloseKeyboardOrUserDialog(ScreenManager& manager, uint16_t key, uint16_t script);
// The popup closer of the special-function keys and the keyboards' own
// closing keys, over the one above, and the opener of the dialogs that
// buttons and functions request. The screen manager must exist: it is
// the keyboards' host until then.
void InstallUserDialogCloser();

}  // namespace Usermanagement
