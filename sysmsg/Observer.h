// Base of every receiver of system messages. Each message kind has an
// operation whose default body looks the text up, fills its placeholders and
// hands the finished message to Notify, the one operation that concrete
// observers override.
#pragma once

#include "sysmsg/SystemMessage.h"

#include <initializer_list>
#include <string>

namespace SystemMessage {

class Observer {
 public:
  virtual ~Observer() {}
  // A message that is already complete: passed on unchanged.
  virtual void Raise(ID id, const std::string& text, Level level, Action action);
  virtual void Info(const std::string& a);
  virtual void UserCreateSucceeded(const std::string& a);
  virtual void UserDeleteSucceeded(const std::string& a);
  virtual void UserLockSucceeded(const std::string& a);
  virtual void UserUnlockSucceeded(const std::string& a);
  virtual void PasswordChangeSucceeded(const std::string& a);
  virtual void GroupChangeSucceeded(const std::string& a);
  virtual void GraphBlockRunning(Action action);
  virtual void UpdateRequired(const std::string& a);
  virtual void Error(const std::string& a, Action action);
  virtual void CannotReadFile(const std::string& a, Action action);
  virtual void CannotWriteFile(const std::string& a, Action action);
  virtual void CannotReadTextNumber(int32_t a, const std::string& b, Action action);
  virtual void NoMatchingFileFound(const std::string& a, Action action);
  virtual void TextsMissing(const std::string& a, Action action);
  virtual void OutOfMemory(const std::string& a, Action action);
  virtual void FunctionNotSupported(const std::string& a, Action action);
  virtual void TouchDefect(Action action);
  virtual void InvalidFileHeader(const std::string& a, Action action);
  virtual void RecipeNotFound(uint16_t a, Action action);
  virtual void ErrorWithCode(const std::string& a, int32_t b, Action action);
  virtual void FunctionExecutionFailed(const std::string& a, const std::string& b, Action action);
  virtual void RecipeNameEmpty(Action action);
  virtual void RecipeNameExists(const std::string& a, Action action);
  virtual void ScriptError(const std::string& a, Action action);
  virtual void FileStructureMismatch(const std::string& a, Action action);
  virtual void NoUserAuthorization(const std::string& a, Action action);
  virtual void CommunicationDisturbed(const std::string& a, Action action);
  virtual void AccessFailed(const std::string& a, const std::string& b, Action action);
  virtual void NotEnoughDiskSpace(uint32_t a, Action action);
  virtual void ProtectedOrInvalidPath(const std::string& a, Action action);
  virtual void PrinterNotReady(Action action);
  virtual void PrinterBusy(Action action);
  virtual void PrinterNotDetected(const std::string& a, Action action);
  virtual void AuthenticationFailed(Action action);
  virtual void UsernameEmpty(Action action);
  virtual void PasswordEmpty(Action action);
  virtual void NoGroupSelected(Action action);
  virtual void PasswordExpired(Action action);
  virtual void AccountLockedAfterFailedLogins(Action action);
  virtual void UserLimitReached(Action action);
  virtual void GroupDoesNotExist(const std::string& a, Action action);
  virtual void UserDoesNotExist(const std::string& a, Action action);
  virtual void UserAlreadyExists(const std::string& a, Action action);
  virtual void NewPasswordEqualsCurrent(Action action);
  virtual void NewPasswordInHistory(Action action);
  virtual void PasswordConfirmationMismatch(Action action);
  virtual void NoActiveUser(Action action);
  virtual void UserIsLocked(const std::string& a, Action action);
  virtual void PasswordTooShort(uint16_t a, Action action);
  virtual void CannotLockActiveUser(Action action);
  virtual void CannotDeleteActiveUser(Action action);
  virtual void NoPermissionToCreateUserInGroup(const std::string& a, Action action);
  virtual void NoPermissionToDeleteUser(const std::string& a, const std::string& b, Action action);
  virtual void NoPermissionToChangePassword(const std::string& a, Action action);
  virtual void NoPermissionToChangeGroup(const std::string& a, Action action);
  virtual void NoPermissionToModifyGroup(const std::string& a, Action action);
  virtual void NoPermissionToLockUser(const std::string& a, Action action);
  virtual void NoPermissionToUnlockUser(const std::string& a, Action action);
  virtual void NoPermissionToCreateUsers(Action action);
  virtual void NoPermissionToDeleteUsers(Action action);
  virtual void NoPermissionToChangePasswords(Action action);
  virtual void NoPermissionToChangeGroups(Action action);
  virtual void NoPermissionToLockUnlockUsers(Action action);
  virtual void Notify(ID id, const std::string& text, Level level, Action action) = 0;

 protected:
  // Fills the id's text with the arguments and notifies.
  void Deliver(ID id, Level level, Action action, std::initializer_list<std::string> args);
};

// Fills "%1", "%2", ... of text with args in one pass from left to right, so
// that a placeholder inside an argument is never filled; the first
// occurrence of each placeholder takes its argument, an argument whose
// placeholder is absent is appended at the end. A "!d!"-style format suffix
// right behind a placeholder is dropped.
std::string FillPlaceholders(const std::string& text, std::initializer_list<std::string> args);

// Replaces the first "%<k>" of text by value, or appends value when absent.
std::string FillPlaceholder(const std::string& text, int k, const std::string& value);

}  // namespace SystemMessage
