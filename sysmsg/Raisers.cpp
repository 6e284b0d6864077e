#include "sysmsg/Observer.h"
#include "sysmsg/Service.h"

namespace SystemMessage {

namespace {

void Dispatch(const boost::function<void(Observer&)>& call, Action action) {
  Service::Instance()->Dispatch(call, action);
}

}  // namespace

void Info(const std::string& a) {
  Dispatch([=](Observer& o) { o.Info(a); }, ActionContinue);
}
void UserCreateSucceeded(const std::string& a) {
  Dispatch([=](Observer& o) { o.UserCreateSucceeded(a); }, ActionContinue);
}
void UserDeleteSucceeded(const std::string& a) {
  Dispatch([=](Observer& o) { o.UserDeleteSucceeded(a); }, ActionContinue);
}
void UserLockSucceeded(const std::string& a) {
  Dispatch([=](Observer& o) { o.UserLockSucceeded(a); }, ActionContinue);
}
void UserUnlockSucceeded(const std::string& a) {
  Dispatch([=](Observer& o) { o.UserUnlockSucceeded(a); }, ActionContinue);
}
void PasswordChangeSucceeded(const std::string& a) {
  Dispatch([=](Observer& o) { o.PasswordChangeSucceeded(a); }, ActionContinue);
}
void GroupChangeSucceeded(const std::string& a) {
  Dispatch([=](Observer& o) { o.GroupChangeSucceeded(a); }, ActionContinue);
}
void GraphBlockRunning(Action action) {
  Dispatch([=](Observer& o) { o.GraphBlockRunning(action); }, action);
}
void UpdateRequired(const std::string& a) {
  Dispatch([=](Observer& o) { o.UpdateRequired(a); }, ActionContinue);
}
void Error(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.Error(a, action); }, action);
}
void CannotReadFile(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.CannotReadFile(a, action); }, action);
}
void CannotWriteFile(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.CannotWriteFile(a, action); }, action);
}
void CannotReadTextNumber(int32_t a, const std::string& b, Action action) {
  Dispatch([=](Observer& o) { o.CannotReadTextNumber(a, b, action); }, action);
}
void NoMatchingFileFound(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.NoMatchingFileFound(a, action); }, action);
}
void TextsMissing(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.TextsMissing(a, action); }, action);
}
void OutOfMemory(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.OutOfMemory(a, action); }, action);
}
void FunctionNotSupported(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.FunctionNotSupported(a, action); }, action);
}
void TouchDefect(Action action) {
  Dispatch([=](Observer& o) { o.TouchDefect(action); }, action);
}
void InvalidFileHeader(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.InvalidFileHeader(a, action); }, action);
}
void RecipeNotFound(uint16_t a, Action action) {
  Dispatch([=](Observer& o) { o.RecipeNotFound(a, action); }, action);
}
void ErrorWithCode(const std::string& a, int32_t b, Action action) {
  Dispatch([=](Observer& o) { o.ErrorWithCode(a, b, action); }, action);
}
void FunctionExecutionFailed(const std::string& a, const std::string& b, Action action) {
  Dispatch([=](Observer& o) { o.FunctionExecutionFailed(a, b, action); }, action);
}
void RecipeNameEmpty(Action action) {
  Dispatch([=](Observer& o) { o.RecipeNameEmpty(action); }, action);
}
void RecipeNameExists(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.RecipeNameExists(a, action); }, action);
}
void ScriptError(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.ScriptError(a, action); }, action);
}
void CommunicationDisturbed(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.CommunicationDisturbed(a, action); }, action);
}
void AccessFailed(const std::string& a, const std::string& b, Action action) {
  Dispatch([=](Observer& o) { o.AccessFailed(a, b, action); }, action);
}
void NotEnoughDiskSpace(uint32_t a, Action action) {
  Dispatch([=](Observer& o) { o.NotEnoughDiskSpace(a, action); }, action);
}
void ProtectedOrInvalidPath(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.ProtectedOrInvalidPath(a, action); }, action);
}
void PrinterNotReady(Action action) {
  Dispatch([=](Observer& o) { o.PrinterNotReady(action); }, action);
}
void PrinterBusy(Action action) {
  Dispatch([=](Observer& o) { o.PrinterBusy(action); }, action);
}
void PrinterNotDetected(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.PrinterNotDetected(a, action); }, action);
}
void AuthenticationFailed(Action action) {
  Dispatch([=](Observer& o) { o.AuthenticationFailed(action); }, action);
}
void UsernameEmpty(Action action) {
  Dispatch([=](Observer& o) { o.UsernameEmpty(action); }, action);
}
void PasswordEmpty(Action action) {
  Dispatch([=](Observer& o) { o.PasswordEmpty(action); }, action);
}
void NoGroupSelected(Action action) {
  Dispatch([=](Observer& o) { o.NoGroupSelected(action); }, action);
}
void PasswordExpired(Action action) {
  Dispatch([=](Observer& o) { o.PasswordExpired(action); }, action);
}
void AccountLockedAfterFailedLogins(Action action) {
  Dispatch([=](Observer& o) { o.AccountLockedAfterFailedLogins(action); }, action);
}
void UserLimitReached(Action action) {
  Dispatch([=](Observer& o) { o.UserLimitReached(action); }, action);
}
void GroupDoesNotExist(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.GroupDoesNotExist(a, action); }, action);
}
void UserDoesNotExist(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.UserDoesNotExist(a, action); }, action);
}
void UserAlreadyExists(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.UserAlreadyExists(a, action); }, action);
}
void NewPasswordEqualsCurrent(Action action) {
  Dispatch([=](Observer& o) { o.NewPasswordEqualsCurrent(action); }, action);
}
void NewPasswordInHistory(Action action) {
  Dispatch([=](Observer& o) { o.NewPasswordInHistory(action); }, action);
}
void PasswordConfirmationMismatch(Action action) {
  Dispatch([=](Observer& o) { o.PasswordConfirmationMismatch(action); }, action);
}
void NoActiveUser(Action action) {
  Dispatch([=](Observer& o) { o.NoActiveUser(action); }, action);
}
void UserIsLocked(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.UserIsLocked(a, action); }, action);
}
void PasswordTooShort(uint16_t a, Action action) {
  Dispatch([=](Observer& o) { o.PasswordTooShort(a, action); }, action);
}
void CannotLockActiveUser(Action action) {
  Dispatch([=](Observer& o) { o.CannotLockActiveUser(action); }, action);
}
void CannotDeleteActiveUser(Action action) {
  Dispatch([=](Observer& o) { o.CannotDeleteActiveUser(action); }, action);
}
void NoPermissionToCreateUserInGroup(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.NoPermissionToCreateUserInGroup(a, action); }, action);
}
void NoPermissionToDeleteUser(const std::string& a, const std::string& b, Action action) {
  Dispatch([=](Observer& o) { o.NoPermissionToDeleteUser(a, b, action); }, action);
}
void NoPermissionToChangePassword(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.NoPermissionToChangePassword(a, action); }, action);
}
void NoPermissionToChangeGroup(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.NoPermissionToChangeGroup(a, action); }, action);
}
void NoPermissionToModifyGroup(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.NoPermissionToModifyGroup(a, action); }, action);
}
void NoPermissionToLockUser(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.NoPermissionToLockUser(a, action); }, action);
}
void NoPermissionToUnlockUser(const std::string& a, Action action) {
  Dispatch([=](Observer& o) { o.NoPermissionToUnlockUser(a, action); }, action);
}
void NoPermissionToCreateUsers(Action action) {
  Dispatch([=](Observer& o) { o.NoPermissionToCreateUsers(action); }, action);
}
void NoPermissionToDeleteUsers(Action action) {
  Dispatch([=](Observer& o) { o.NoPermissionToDeleteUsers(action); }, action);
}
void NoPermissionToChangePasswords(Action action) {
  Dispatch([=](Observer& o) { o.NoPermissionToChangePasswords(action); }, action);
}
void NoPermissionToChangeGroups(Action action) {
  Dispatch([=](Observer& o) { o.NoPermissionToChangeGroups(action); }, action);
}
void NoPermissionToLockUnlockUsers(Action action) {
  Dispatch([=](Observer& o) { o.NoPermissionToLockUnlockUsers(action); }, action);
}

void Raise(ID id, const std::string& text, Level level, Action action) {
  Dispatch([=](Observer& o) { o.Raise(id, text, level, action); }, action);
}

}  // namespace SystemMessage
