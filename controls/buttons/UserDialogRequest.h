// The action of the user-management special functions (ids 0x500 to
// 0x53D): it checks that a user is logged in and has the right the dialog
// needs, prepares the dialog's data and opens the built-in dialog screen.
// Missing users and rights become system messages. UserDialogsAbs is what
// it asks of user management; UserDialogsOfService answers from the
// process's user-management service.
#pragma once

#include <cstdint>

#include "controls/buttons/Action.h"

namespace Usermanagement {

class UserDialogsAbs {
 public:
  enum class Preparation {
    LoginTexts,          // login dialog texts set to ""
    OwnPasswordTitle,    // change-password title for one's own password
    OtherPasswordTitle,  // change-password title for another user
    GroupChange,         // the service's user name cleared, group change prepared
    CreateUser,
    DeleteUser,
    SecondDialogText,  // the service's second dialog text set to ""
  };
  virtual ~UserDialogsAbs() = default;
  virtual bool HasCurrentUser() const = 0;
  // The current user's group may act on some group with these rights.
  virtual bool MayActOnAnyGroup(uint8_t rights) const = 0;
  // True when the preparation produced the dialog's data.
  virtual bool Prepare(Preparation preparation) = 0;
  // The user database's extra field (the screen-id dialogs).
  virtual void SetExtraField(uint16_t value) = 0;
  // The screen id configured for the screen-id dialogs, and the one the
  // user database stores.
  virtual int16_t GetConfiguredScreenId() const = 0;
  virtual int16_t GetStoredScreenId() const = 0;
  // Opens the built-in dialog screen on the GUI thread.
  virtual void OpenDialog(int16_t screenId, void* owner, bool ownerFlag) = 0;
};

class DialogRequest : public KPN::Controls::Action {
 public:
  static constexpr uint16_t kFirstId = 0x500, kLastId = 0x53D;
  // The screen id follows from the id (its table).
  DialogRequest(UserDialogsAbs& dialogs, uint16_t functionId, void* owner);
  DialogRequest(UserDialogsAbs& dialogs, uint16_t functionId, int16_t screenId, void* owner, uint16_t extra);
  void Execute(int32_t, int32_t) override;
  int16_t GetScreenId() const { return m_screenId; }
  static int16_t ScreenIdOf(uint16_t functionId, const UserDialogsAbs& dialogs);

 private:
  UserDialogsAbs& m_dialogs;
  void* m_owner;
  int16_t m_screenId;
  uint16_t m_functionId;
  uint16_t m_extra = 0xFFFF;
};

// Over the process's user-management service, user database and group table.
class UserDialogsOfService : public UserDialogsAbs {
 public:
  bool HasCurrentUser() const override;
  bool MayActOnAnyGroup(uint8_t rights) const override;
  bool Prepare(Preparation preparation) override;
  void SetExtraField(uint16_t value) override { m_extra = value; }
  int16_t GetConfiguredScreenId() const override;
  int16_t GetStoredScreenId() const override;
  void OpenDialog(int16_t screenId, void* owner, bool ownerFlag) override;

  // How the process shows a dialog screen: the keyboard of the id, or of
  // the keyboard table's entry of that index when fromTable is set. The
  // runtime installs it with its keyboards; until then requests are only
  // logged.
  using Opener = void (*)(uint16_t screenId, bool fromTable);
  static void SetOpener(Opener opener);
  // The built-in dialog that makes the current user change the password.
  static constexpr int16_t kChangePasswordDialog = int16_t(0xFE67);

 private:
  uint16_t m_extra = 0xFFFF;
};

}  // namespace Usermanagement
