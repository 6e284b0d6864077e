// Raising system messages: numbered, operator-visible errors and events that
// every subsystem reports through the process-wide SystemMessage::Service.
// Each raiser runs its operation on every observer of the active list, on the
// raising thread, and then applies its action: continue, throw
// ShutDownError (1 and any unknown value), or end the process with exit code
// 1000 (2).
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace SystemMessage {

typedef int32_t ID;

enum Level : int32_t { LevelInfo = 0, LevelWarning = 1, LevelError = 2 };

enum Action : int32_t { ActionContinue = 0, ActionShutDown = 1, ActionExit = 2 };

class Observer;

// One message kept while collecting: its text is already filled.
struct CollectedMessage {
  ID id;
  std::string text;
  int32_t level;
  int32_t action;
};

// The raisers, one per message kind. Numbers are written as unsigned
// decimal (an i32 of -1 reads 4294967295).
void Info(const std::string& a);
void UserCreateSucceeded(const std::string& a);
void UserDeleteSucceeded(const std::string& a);
void UserLockSucceeded(const std::string& a);
void UserUnlockSucceeded(const std::string& a);
void PasswordChangeSucceeded(const std::string& a);
void GroupChangeSucceeded(const std::string& a);
void GraphBlockRunning(Action action);
void UpdateRequired(const std::string& a);
void Error(const std::string& a, Action action);
void CannotReadFile(const std::string& a, Action action);
void CannotWriteFile(const std::string& a, Action action);
void CannotReadTextNumber(int32_t a, const std::string& b, Action action);
void NoMatchingFileFound(const std::string& a, Action action);
void TextsMissing(const std::string& a, Action action);
void OutOfMemory(const std::string& a, Action action);
void FunctionNotSupported(const std::string& a, Action action);
void TouchDefect(Action action);
void InvalidFileHeader(const std::string& a, Action action);
void RecipeNotFound(uint16_t a, Action action);
void ErrorWithCode(const std::string& a, int32_t b, Action action);
void FunctionExecutionFailed(const std::string& a, const std::string& b, Action action);
void RecipeNameEmpty(Action action);
void RecipeNameExists(const std::string& a, Action action);
void ScriptError(const std::string& a, Action action);
void CommunicationDisturbed(const std::string& a, Action action);
void AccessFailed(const std::string& a, const std::string& b, Action action);
void NotEnoughDiskSpace(uint32_t a, Action action);
void ProtectedOrInvalidPath(const std::string& a, Action action);
void PrinterNotReady(Action action);
void PrinterBusy(Action action);
void PrinterNotDetected(const std::string& a, Action action);
void AuthenticationFailed(Action action);
void UsernameEmpty(Action action);
void PasswordEmpty(Action action);
void NoGroupSelected(Action action);
void PasswordExpired(Action action);
void AccountLockedAfterFailedLogins(Action action);
void UserLimitReached(Action action);
void GroupDoesNotExist(const std::string& a, Action action);
void UserDoesNotExist(const std::string& a, Action action);
void UserAlreadyExists(const std::string& a, Action action);
void NewPasswordEqualsCurrent(Action action);
void NewPasswordInHistory(Action action);
void PasswordConfirmationMismatch(Action action);
void NoActiveUser(Action action);
void UserIsLocked(const std::string& a, Action action);
void PasswordTooShort(uint16_t a, Action action);
void CannotLockActiveUser(Action action);
void CannotDeleteActiveUser(Action action);
void NoPermissionToCreateUserInGroup(const std::string& a, Action action);
void NoPermissionToDeleteUser(const std::string& a, const std::string& b, Action action);
void NoPermissionToChangePassword(const std::string& a, Action action);
void NoPermissionToChangeGroup(const std::string& a, Action action);
void NoPermissionToModifyGroup(const std::string& a, Action action);
void NoPermissionToLockUser(const std::string& a, Action action);
void NoPermissionToUnlockUser(const std::string& a, Action action);
void NoPermissionToCreateUsers(Action action);
void NoPermissionToDeleteUsers(Action action);
void NoPermissionToChangePasswords(Action action);
void NoPermissionToChangeGroups(Action action);
void NoPermissionToLockUnlockUsers(Action action);

// Re-raises a message unchanged on every observer's Raise (a message that
// another process raised, or a collected one).
void Raise(ID id, const std::string& text, Level level, Action action);

void RegisterObserver(const boost::shared_ptr<Observer>& observer);
void ClearObservers();

// The current text of a message id; std::out_of_range outside the table.
std::string GetText(ID id);
unsigned GetTextCount();

// Replaces the texts by the "system" section of a language text file, then
// by the entries of an override file (empty: none). A main file that cannot
// be read, or does not hold exactly one entry per message, changes nothing.
void LoadTexts(const std::string& textFile, const std::string& overrideFile);

// Puts the service back as new: no observers, no collectors, no remote
// peer, the built-in texts.
void DestroyService();

// Collect mode: between StartCollecting and StopCollecting the messages that
// the collecting thread raises go to the collect observers instead of the
// display and the log; other threads' messages are delivered as usual.
void RegisterCollector();
void StartCollecting();
void StopCollecting();
void Collect(ID id, const std::string& text, Level level, Action action);
const std::vector<CollectedMessage>& GetCollected();
void ClearCollected();

// Collects the calling thread's messages for the life of a scope, from an
// empty list; collecting stops and the list is emptied on every way out.
class ScopedCollecting {
 public:
  ScopedCollecting();
  ~ScopedCollecting();
  ScopedCollecting(const ScopedCollecting&) = delete;
  ScopedCollecting& operator=(const ScopedCollecting&) = delete;
  // What was collected so far.
  std::vector<CollectedMessage> Messages() const { return GetCollected(); }
};

// Sends the message to the peer processes when a peer is set (see
// rpc/sysmsg/RemoteLink.h); nothing otherwise.
void SendToRemote(ID id, const std::string& text, Level level, Action action);

// Brings a level or an action that came from outside into the range that the
// observers and the service know.
Level ClampLevel(int32_t level);
Action ClampAction(int32_t action);

}  // namespace SystemMessage
