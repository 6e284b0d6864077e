/*
 * Runs a password change in a fixed order around the store's own keep step. A refusal by the
 * checks, the history or keep ends it before anything is reported, logged or run.
 */
#include "users/UserStore.h"

#include "users/EnvironmentAbs.h"
#include "users/User.h"
#include "users/UserChecks.h"
#include "users/UserDataBase.h"

#include "sysmsg/SystemMessage.h"
#include "userlog/UserLogger.h"

namespace Usermanagement {

bool UserStore::ChangePasswordSteps(UserDataBase& users, User& user, const std::string& password, bool skipChecks,
                                    const std::function<bool(PasswordBlock&)>& keep) {
  // Taken and cleared before the checks, so a refused change leaves no script behind for the next
  // one.
  const int16_t script = users.pendingScript;
  users.pendingScript = -1;
  PasswordBlock block;
  if (!Checks::PrepareNewPassword(user, password, skipChecks, block) || !CheckPasswordHistory(user, block, password))
    return false;
  if (!keep(block)) return false;
  SystemMessage::PasswordChangeSucceeded(user.name);
  if (UL::UserLogger* log = UL::UserLogger::Instance()) log->LogChangePassword(user.name);
  if (script >= 0 && users.GetEnvironment()) users.GetEnvironment()->RunScript(script);
  return true;
}

}  // namespace Usermanagement
