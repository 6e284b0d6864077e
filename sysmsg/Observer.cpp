#include "sysmsg/Observer.h"

#include "utility/StringFunctions.h"

#include <cctype>
#include <vector>

namespace SystemMessage {

namespace {

std::string Unsigned(uint32_t n) { return KPN::Utility::ToString(static_cast<unsigned int>(n)); }
std::string Unsigned(int32_t n) { return Unsigned(static_cast<uint32_t>(n)); }
std::string Unsigned(uint16_t n) { return Unsigned(static_cast<uint32_t>(n)); }

// Length of a "!x!" format suffix at position, 0 when there is none.
std::size_t FormatSuffixLength(const std::string& text, std::size_t position) {
  if (position >= text.size() || text[position] != '!') return 0;
  const std::size_t close = text.find('!', position + 1);
  if (close == std::string::npos || close == position + 1 || close - position > 4) return 0;
  for (std::size_t i = position + 1; i < close; ++i)
    if (!std::isalpha(static_cast<unsigned char>(text[i]))) return 0;
  return close - position + 1;
}

}  // namespace

std::string FillPlaceholders(const std::string& text, std::initializer_list<std::string> args) {
  const std::vector<std::string> values(args);
  std::vector<bool> filled(values.size(), false);
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      const unsigned k = static_cast<unsigned char>(text[i + 1]) - '1';
      if (k < values.size() && !filled[k]) {
        filled[k] = true;
        result += values[k];
        ++i;
        i += FormatSuffixLength(text, i + 1);
        continue;
      }
    }
    result += text[i];
  }
  for (std::size_t k = 0; k < values.size(); ++k)
    if (!filled[k]) result += values[k];
  return result;
}

std::string FillPlaceholder(const std::string& text, int k, const std::string& value) {
  std::string result = text;
  KPN::Utility::ReplacePlaceholder(result, value, static_cast<unsigned>(k - 1));
  return result;
}

void Observer::Deliver(ID id, Level level, Action action, std::initializer_list<std::string> args) {
  Notify(id, FillPlaceholders(GetText(id), args), level, action);
}

void Observer::Raise(ID id, const std::string& text, Level level, Action action) { Notify(id, text, level, action); }

void Observer::Info(const std::string& a) { Deliver(0, LevelInfo, ActionContinue, {a}); }
void Observer::UserCreateSucceeded(const std::string& a) { Deliver(60, LevelInfo, ActionContinue, {a}); }
void Observer::UserDeleteSucceeded(const std::string& a) { Deliver(61, LevelInfo, ActionContinue, {a}); }
void Observer::UserLockSucceeded(const std::string& a) { Deliver(62, LevelInfo, ActionContinue, {a}); }
void Observer::UserUnlockSucceeded(const std::string& a) { Deliver(63, LevelInfo, ActionContinue, {a}); }
void Observer::PasswordChangeSucceeded(const std::string& a) { Deliver(64, LevelInfo, ActionContinue, {a}); }
void Observer::GroupChangeSucceeded(const std::string& a) { Deliver(65, LevelInfo, ActionContinue, {a}); }
void Observer::GraphBlockRunning(Action action) { Deliver(66, LevelInfo, action, {}); }
void Observer::UpdateRequired(const std::string& a) { Deliver(67, LevelWarning, ActionContinue, {a}); }
void Observer::Error(const std::string& a, Action action) { Deliver(1, LevelError, action, {a}); }
void Observer::CannotReadFile(const std::string& a, Action action) { Deliver(2, LevelError, action, {a}); }
void Observer::CannotWriteFile(const std::string& a, Action action) { Deliver(11, LevelError, action, {a}); }
void Observer::CannotReadTextNumber(int32_t a, const std::string& b, Action action) {
  Deliver(3, LevelError, action, {Unsigned(a), b});
}
void Observer::NoMatchingFileFound(const std::string& a, Action action) { Deliver(5, LevelError, action, {a}); }
void Observer::TextsMissing(const std::string& a, Action action) { Deliver(7, LevelError, action, {a}); }
void Observer::OutOfMemory(const std::string& a, Action action) { Deliver(6, LevelError, action, {a}); }
void Observer::FunctionNotSupported(const std::string& a, Action action) { Deliver(9, LevelError, action, {a}); }
void Observer::TouchDefect(Action action) { Deliver(10, LevelError, action, {}); }
void Observer::InvalidFileHeader(const std::string& a, Action action) { Deliver(12, LevelError, action, {a}); }
void Observer::RecipeNotFound(uint16_t a, Action action) { Deliver(13, LevelError, action, {Unsigned(a)}); }
void Observer::ErrorWithCode(const std::string& a, int32_t b, Action action) {
  Deliver(29, LevelError, action, {a, Unsigned(b)});
}
void Observer::FunctionExecutionFailed(const std::string& a, const std::string& b, Action action) {
  Deliver(16, LevelError, action, {a, b});
}
void Observer::RecipeNameEmpty(Action action) { Deliver(14, LevelError, action, {}); }
void Observer::RecipeNameExists(const std::string& a, Action action) { Deliver(15, LevelError, action, {a}); }
void Observer::ScriptError(const std::string& a, Action action) { Deliver(17, LevelError, action, {a}); }
void Observer::FileStructureMismatch(const std::string& a, Action action) { Deliver(18, LevelError, action, {a}); }
void Observer::NoUserAuthorization(const std::string& a, Action action) { Deliver(19, LevelError, action, {a}); }
void Observer::CommunicationDisturbed(const std::string& a, Action action) { Deliver(20, LevelError, action, {a}); }
void Observer::AccessFailed(const std::string& a, const std::string& b, Action action) {
  Deliver(8, LevelError, action, {a, b});
}
void Observer::NotEnoughDiskSpace(uint32_t a, Action action) { Deliver(21, LevelError, action, {Unsigned(a)}); }
void Observer::ProtectedOrInvalidPath(const std::string& a, Action action) { Deliver(22, LevelError, action, {a}); }
void Observer::PrinterNotReady(Action action) { Deliver(23, LevelError, action, {}); }
void Observer::PrinterBusy(Action action) { Deliver(24, LevelError, action, {}); }
void Observer::PrinterNotDetected(const std::string& a, Action action) { Deliver(28, LevelError, action, {a}); }
void Observer::AuthenticationFailed(Action action) { Deliver(30, LevelError, action, {}); }
void Observer::UsernameEmpty(Action action) { Deliver(31, LevelError, action, {}); }
void Observer::PasswordEmpty(Action action) { Deliver(32, LevelError, action, {}); }
void Observer::NoGroupSelected(Action action) { Deliver(33, LevelError, action, {}); }
void Observer::PasswordExpired(Action action) { Deliver(34, LevelError, action, {}); }
void Observer::AccountLockedAfterFailedLogins(Action action) { Deliver(35, LevelError, action, {}); }
void Observer::UserLimitReached(Action action) { Deliver(36, LevelError, action, {}); }
void Observer::GroupDoesNotExist(const std::string& a, Action action) { Deliver(37, LevelError, action, {a}); }
void Observer::UserDoesNotExist(const std::string& a, Action action) { Deliver(38, LevelError, action, {a}); }
void Observer::UserAlreadyExists(const std::string& a, Action action) { Deliver(39, LevelError, action, {a}); }
void Observer::NewPasswordEqualsCurrent(Action action) { Deliver(40, LevelError, action, {}); }
void Observer::NewPasswordInHistory(Action action) { Deliver(41, LevelError, action, {}); }
void Observer::PasswordConfirmationMismatch(Action action) { Deliver(42, LevelError, action, {}); }
void Observer::NoActiveUser(Action action) { Deliver(43, LevelError, action, {}); }
void Observer::UserIsLocked(const std::string& a, Action action) { Deliver(44, LevelError, action, {a}); }
void Observer::PasswordTooShort(uint16_t a, Action action) { Deliver(45, LevelError, action, {Unsigned(a)}); }
void Observer::CannotLockActiveUser(Action action) { Deliver(46, LevelError, action, {}); }
void Observer::CannotDeleteActiveUser(Action action) { Deliver(47, LevelError, action, {}); }
void Observer::NoPermissionToCreateUserInGroup(const std::string& a, Action action) {
  Deliver(48, LevelError, action, {a});
}
void Observer::NoPermissionToDeleteUser(const std::string& a, const std::string& b, Action action) {
  Deliver(49, LevelError, action, {a, b});
}
void Observer::NoPermissionToChangePassword(const std::string& a, Action action) {
  Deliver(50, LevelError, action, {a});
}
void Observer::NoPermissionToChangeGroup(const std::string& a, Action action) { Deliver(51, LevelError, action, {a}); }
void Observer::NoPermissionToModifyGroup(const std::string& a, Action action) { Deliver(52, LevelError, action, {a}); }
void Observer::NoPermissionToLockUser(const std::string& a, Action action) { Deliver(53, LevelError, action, {a}); }
void Observer::NoPermissionToUnlockUser(const std::string& a, Action action) { Deliver(54, LevelError, action, {a}); }
void Observer::NoPermissionToCreateUsers(Action action) { Deliver(55, LevelError, action, {}); }
void Observer::NoPermissionToDeleteUsers(Action action) { Deliver(56, LevelError, action, {}); }
void Observer::NoPermissionToChangePasswords(Action action) { Deliver(57, LevelError, action, {}); }
void Observer::NoPermissionToChangeGroups(Action action) { Deliver(58, LevelError, action, {}); }
void Observer::NoPermissionToLockUnlockUsers(Action action) { Deliver(59, LevelError, action, {}); }

}  // namespace SystemMessage
