// The user-management special functions of buttons, scripts and PLC
// commands: login and logout, the login and password keyboards, locking,
// unlocking and deleting users, the user dialogs and the refresh of a
// group's logout time. They are the users step of every table (a web process
// runs them on its copy of the users).
#pragma once

#include "render/SpecialFunctionParam.h"

#include <cstdint>

namespace Usermanagement {

class UserFunction {
 public:
  enum Kind {
    Logout,
    LoginAsUser,
    LoginUserVar,
    ShowUsers,
    SelectUser,
    ShowGroups,
    SelectGroup,
    ShowMember,
    ShowUserGroups,
    LockUser,
    LockUnlockUser,
    MarkGroupInScrollList,
    UnlockUserX,
    DeleteUserX,
    DeleteUserVar,
    ChangePasswordUserX,
    RefreshAutoLogoutTime,
    DialogWrapper
  };

  explicit UserFunction(Kind kind) : m_kind(kind) {}
  bool operator()(std::uint16_t id, const SF::Param& first, const SF::Param& second, SF::ButtonBase* button,
                  std::int16_t value, SF::Caller caller, SF::Completion& completion) const;

 private:
  Kind m_kind;
};

}  // namespace Usermanagement
