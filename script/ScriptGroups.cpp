// The Standard, Recipe, SpecFunc, PlcText and User Management groups of the
// script interpreter. Each handler reads its command's operands first and
// acts only when they were all there.
#include "script/ScriptContext.h"

#include "script/ScriptEnvironmentAbs.h"
#include "script/ScriptManager.h"
#include "script/ScriptTagAccess.h"

#include "project/values/Value.h"
#include "project/values/ValueText.h"
#include "sysmsg/SystemMessage.h"
#include "users/GroupTable.h"
#include "users/LoginChecker.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserDataBase.h"
#include "utility/ClockTime.h"

#include <cstdio>

namespace {

// The longest special-function parameter: its buffer of n + 50 bytes must
// stay within 16 bits.
constexpr uint16_t kMaxParameterLength = 65485;

// The command bytes of the groups, by what the command does.
namespace StandardCommand {
// These values are the command bytes found in the byte code, so an enumerator cannot be renumbered
// freely. Bytes not listed, such as 4, end in the handler's default case and stop the run with an
// error.
enum : uint8_t {
  SkipIfTag = 0,
  // Commands that do nothing.
  Empty1 = 1,
  Empty2 = 2,
  CallScript = 3,
  RefreshCommunicationErrors = 10,
  ScreenChange = 52,
  Empty53 = 53,
  Empty54 = 54,
  ShowSlideScreen = 73,
  CloseSlideScreen = 74,
  OpenPopupScreen = 75,
  CloseTopPopup = 76,
  CloseAllPopups = 77,
  ScreenChangeVar = 86,
};
// How CallScript calls: an event's script, a key's, or (any other) a script
// of the project.
enum : uint8_t { EventScript = 1, KeyScript = 4 };
}  // namespace StandardCommand

namespace RecipeCommand {
enum : uint8_t {
  LoadEntry = 1,
  LoadCurrentEntry = 2,
  SaveEntry = 3,
  SaveCurrentEntry = 4,
  LoadSelectedEntry = 5,
  LoadEntryFromTag = 6,
  SaveEntryFromTag = 7,
};
}  // namespace RecipeCommand

// A tag's text from one of the three text lists (by entry id or by a tag
// that holds it), from a tag or project text (set, or appended), or the
// date and time.
namespace PlcTextCommand {
// ListText1 stands apart from ListText2 and ListText3, while the three FromTag values are
// consecutive; the handler computes the list number from the latter. The unlisted bytes 3 and 4
// are refused.
enum : uint8_t {
  ListText1 = 0,
  CopyText = 1,
  AppendText = 2,
  ListText2 = 5,
  ListText3 = 6,
  ListText1FromTag = 7,
  ListText2FromTag = 8,
  ListText3FromTag = 9,
  CurrentDate = 10,
  CurrentTime = 11,
  CurrentDateAndTime = 12,
  ProjectText = 13,
  AppendProjectText = 14,
};
}  // namespace PlcTextCommand

namespace UserManagementCommand {
enum : uint8_t { Login = 0, CreateUser = 2, ChangeOwnPassword = 3, SetUserPassword = 4 };
}  // namespace UserManagementCommand

// The unit conversion functions, whose change the screens show at once.
constexpr uint16_t kNextConversion = 0x1100, kSetConversion = 0x1101;

}  // namespace

// Shared by the constant and the tag form of the screen change, so that both are noted by the
// manager in startup mode. The id is passed on as it is; a caller that needs it checked does so
// beforehand.
void ScriptContext::ChangeScreen(uint16_t screenId, uint8_t flag) {
  m_manager.GetEnvironment().ChangeScreen(screenId, flag);
  if (m_manager.IsStartupMode()) m_manager.NoteScreenChange();
}

void ScriptContext::ExecStandard() {
  ScriptEnvironmentAbs& environment = m_manager.GetEnvironment();
  using namespace StandardCommand;
  switch (m_command) {
    case SkipIfTag: {
      // A nonzero tag skips six bytes, the size of an Intern jump: group, command and a four-byte
      // offset. With m_pc at 20 after the tag id, decoding goes on at 26. A following command of
      // another length would leave m_pc in the middle of it. If fewer than six bytes remain, Take
      // sets the overrun flag and Run reports it.
      Value* condition = ReadTag();
      if (m_overrun) return;
      // A missing tag counts as 0: the next command runs.
      if (condition && condition->AsInt64() != 0 && Take(6)) m_pc += 6;
      break;
    }
    case Empty1:
    case Empty2:
    case Empty53:
    case Empty54: break;
    case CallScript: {
      // The kind byte comes before the 16-bit script number: 04 05 00 runs key script 5. For a
      // project script the own index is passed along as well.
      const uint8_t kind = ReadU8();
      const uint16_t script = ReadU16();
      if (m_overrun) return;
      if (kind == EventScript)
        m_manager.RunEventScript(script, false);
      else if (kind == KeyScript)
        m_manager.RunKeyScript(script, false);
      else
        m_manager.RunScript(script, m_index);
      break;
    }
    case RefreshCommunicationErrors: {
      const unsigned n = m_manager.GetTagAccess().GetCommunicationCount();
      for (unsigned i = 0; i < n; ++i) m_manager.GetTagAccess().StartErrorRefresh(i);
      break;
    }
    case ScreenChange: {
      const uint16_t screen = ReadU16();
      const uint8_t flag = ReadU8();
      if (!m_overrun) ChangeScreen(screen, flag);
      break;
    }
    case ShowSlideScreen: {
      const uint16_t screen = ReadU16();
      const uint8_t direction = ReadU8();
      const uint8_t a = ReadU8();
      const uint8_t b = ReadU8();
      // Only the lowest bit of each byte counts, and the first is inverted: a = 0 passes true, a =
      // 1 passes false, while b = 1 passes true.
      if (!m_overrun) environment.ShowSlideScreen(screen, direction, (a & 1) == 0, (b & 1) != 0);
      break;
    }
    case CloseSlideScreen: environment.CloseSlideScreen(); break;
    case OpenPopupScreen: {
      const uint16_t screen = ReadU16();
      // This byte and the one before y are read and dropped. They must still be consumed, or the
      // coordinates and the next command would be decoded from the wrong place; the operands take
      // 11 bytes in all.
      ReadU8();
      const uint16_t x = ReadU16();
      ReadU8();
      const uint16_t y = ReadU16();
      const uint8_t d = ReadU8(), e = ReadU8(), f = ReadU8();
      if (!m_overrun) environment.OpenPopupScreen(screen, x, y, d != 0, e != 0, f != 0);
      break;
    }
    case CloseTopPopup: environment.CloseTopPopup(); break;
    case CloseAllPopups: environment.CloseAllPopups(); break;
    case ScreenChangeVar: {
      // The plain read is enough because ReadTagSync is called on the tag before its number is
      // used. The flag is read before the null test so that a missing tag still leaves m_pc at the
      // next command.
      Value* tag = ReadTagPlain();
      const uint8_t flag = ReadU8();
      if (m_overrun || !tag) return;
      m_manager.GetTagAccess().ReadTagSync(tag);
      // The number is kept in 32 bits until it is checked. A tag holding -1 becomes 4294967295 and
      // is refused, and 65537 is refused instead of being narrowed to screen 1.
      const uint32_t screen = uint32_t(tag->GetInt32());
      if (screen > 0xFFFF || !environment.HasScreen(uint16_t(screen))) {
        char reason[48];
        std::snprintf(reason, sizeof reason, "Invalid screen id %u", screen);
        // Unlike ReportCommandError this leaves m_stop alone, so the script goes on with its next
        // command.
        SystemMessage::FunctionExecutionFailed("ScreenChangeVar", reason, SystemMessage::ActionContinue);
        return;
      }
      ChangeScreen(uint16_t(screen), flag);
      break;
    }
    default: ReportCommandError("Command < ?? > "); break;
  }
}

void ScriptContext::ExecRecipe() {
  using namespace RecipeCommand;
  ScriptEnvironmentAbs& environment = m_manager.GetEnvironment();
  // The range test relies on the recipe commands being consecutive, 1 to 7. A new command needs
  // its operands read below and its own case, since the default of the second switch loads the
  // selected entry.
  if (m_command < LoadEntry || m_command > SaveEntryFromTag) return ReportCommandError("Command < ?? > ");
  const uint16_t recipe = ReadU16();
  // LoadCurrentEntry has no entry operand, so it calls LoadRecipeEntry with 0xFFFF.
  uint16_t entry = 0xFFFF;
  bool have = true;
  if (m_command == LoadEntry || m_command == SaveEntry) entry = ReadU16();
  if (m_command == LoadEntryFromTag || m_command == SaveEntryFromTag) {
    Value* tag = ReadTag();
    // A missing entry tag makes the command do nothing, without a message, and the run continues.
    have = tag != nullptr;
    entry = tag ? tag->AsUInt16() : 0;
  }
  if (m_overrun || !have) return;
  switch (m_command) {
    case LoadEntry:
    case LoadCurrentEntry:
    case LoadEntryFromTag: environment.LoadRecipeEntry(recipe, entry); break;
    case SaveEntry:
    case SaveEntryFromTag: environment.SaveRecipeEntry(recipe, entry); break;
    case SaveCurrentEntry: environment.SaveCurrentRecipeEntry(recipe); break;
    default: environment.LoadSelectedRecipeEntry(recipe); break;
  }
}

// Reads a kind byte, a 16-bit length and that many bytes. On false the caller must not act: either
// the error has been reported already or m_overrun is set and Run will report it.
bool ScriptContext::ReadSpecialParameter(uint32_t& number, std::string& text) {
  const uint8_t kind = ReadU8();
  const uint16_t length = ReadU16();
  if (m_overrun) return false;
  if (length > kMaxParameterLength) {
    ReportCommandError("Operand < ?? >");
    return false;
  }
  std::vector<uint8_t> buffer = ReadBytes(length);
  // The flag is tested, not the buffer: a length of 0 also gives an empty buffer, and that is
  // valid.
  if (m_overrun) return false;
  // The zero padding guarantees the four bytes read next. A single byte 07 gives the word 7, and
  // no bytes give 0.
  buffer.resize(std::size_t(length) + 50, 0);
  const uint32_t word =
      uint32_t(buffer[0]) | uint32_t(buffer[1]) << 8 | uint32_t(buffer[2]) << 16 | uint32_t(buffer[3]) << 24;
  // A text kind returns the kind as the number and uses the word as a text id: kind 10 with word
  // 300 gives number 10 and text 300. For other kinds the number is the word itself, 300, and the
  // text is empty.
  if (IsTextParamKind(kind)) {
    number = kind;
    text = m_manager.GetEnvironment().GetText(word);
  } else {
    number = word;
    text.clear();
  }
  return true;
}

void ScriptContext::ExecSpecFunc() {
  if (m_command != 0) return ReportCommandError("Command < ?? > ");
  const uint16_t id = ReadU16();
  const uint8_t value = ReadU8();
  uint32_t number1 = 0, number2 = 0;
  std::string text1, text2;
  // The order of the two calls is the order in the byte code. If the first fails the second is not
  // attempted, and the function is not executed.
  if (!ReadSpecialParameter(number1, text1) || !ReadSpecialParameter(number2, text2)) return;
  ScriptEnvironmentAbs& environment = m_manager.GetEnvironment();
  environment.ExecuteSpecialFunction(id, number1, text1, number2, text2, value);
  if (id == kNextConversion || id == kSetConversion) environment.RequestConversionRefresh();
}

// Each case reads the destination first, then its source, and only prepares the text. The write
// happens once at the end, after the checks common to all cases.
void ScriptContext::ExecPlcText() {
  ScriptEnvironmentAbs& environment = m_manager.GetEnvironment();
  const uint8_t c = m_command;
  std::string text;
  Value* destination = nullptr;
  bool have = true;
  using namespace PlcTextCommand;
  switch (c) {
    case ListText1:
    case ListText2:
    case ListText3: {
      destination = ReadTag();
      const uint32_t id = ReadU32();
      text = environment.GetListText(c == ListText1 ? 1 : c == ListText2 ? 2 : 3, id);
      break;
    }
    case ListText1FromTag:
    case ListText2FromTag:
    case ListText3FromTag: {
      destination = ReadTag();
      Value* source = ReadTag();
      have = source != nullptr;
      // Works because the three FromTag commands are consecutive: ListText2FromTag gives 8 - 7 + 1
      // = 2.
      if (source) text = environment.GetListText(c - ListText1FromTag + 1, source->GetUInt32());
      break;
    }
    case CopyText:
    case AppendText: {
      destination = ReadTag();
      Value* source = ReadTag();
      have = source != nullptr;
      // The whole text is built before the destination is written, so one tag may be both:
      // appending a tag holding "ab" to itself gives "abab".
      if (source && destination)
        text = (c == AppendText ? ValueToString(*destination) : std::string()) + ValueToString(*source);
      break;
    }
    case ProjectText:
    case AppendProjectText: {
      destination = ReadTag();
      const std::string project = ReadText();
      if (destination) text = (c == AppendProjectText ? ValueToString(*destination) : std::string()) + project;
      break;
    }
    case CurrentDate:
    case CurrentTime:
    case CurrentDateAndTime: {
      destination = ReadTag();
      const bool us = environment.IsUsTimeFormat();
      // Both parts from one reading of the clock; the formatter fills an
      // empty picture with its default, so the parts are split apart.
      const std::string both =
          KPN::Utility::FormatNow(us ? "yyyy-MM-dd" : "dd-MM-yyyy", us ? "hh-mm-ss tt" : "HH-mm-ss", "\x1F");
      // Without the separator, substr takes the whole string as the date and the time stays empty.
      const std::size_t split = both.find('\x1F');
      const std::string date = both.substr(0, split);
      const std::string time = split == std::string::npos ? std::string() : both.substr(split + 1);
      text = c == CurrentDate ? date : c == CurrentTime ? time : date + " " + time;
      break;
    }
    default: return ReportCommandError("Command < ?? > ");
  }
  // A missing tag leaves the destination unchanged without a message. After an overrun the text
  // may come from an id read as 0, so it must not be written.
  if (m_overrun || !have || !destination) return;
  SetValueFromText(*destination, text);
}

void ScriptContext::ExecUserManagement() {
  using namespace Usermanagement;
  using namespace UserManagementCommand;
  // The operand count is settled before anything is read. An unknown command is refused here,
  // because the length of its operands is not known. No count may exceed the four slots of texts.
  unsigned operands = 0;
  switch (m_command) {
    case Login: operands = 2; break;
    case CreateUser: operands = 4; break;
    case ChangeOwnPassword:
    case SetUserPassword: operands = 3; break;
    default: return ReportCommandError("Command < ?? > ");
  }
  std::string texts[4];
  // The names and passwords are wiped from memory however the command ends.
  struct Wipe {
    // Points to the array declared before it. Locals are destroyed in reverse order, so the
    // strings still exist when the destructor runs, also on the early returns below.
    std::string* texts;
    ~Wipe() {
      for (int i = 0; i < 4; ++i) texts[i].assign(texts[i].size(), '\0');
    }
  } wipe{texts};
  bool have = true;
  // The loop goes on after a missing tag so that m_pc passes all operands; leaving early would
  // make Run decode the remaining ids as commands.
  for (unsigned i = 0; i < operands; ++i) {
    Value* v = ReadTagPlain();
    if (v)
      texts[i] = ValueToString(*v);
    else
      have = false;
  }
  if (m_overrun || !have) return;
  // Exists is asked before Instance. Without an initialised service the command is skipped
  // silently and the script continues.
  if (!Service::Exists() || !Service::Instance().IsInitialised()) return;
  Service& service = Service::Instance();
  UserDataBase& users = UserDataBase::Instance();
  switch (m_command) {
    case Login:
      service.CheckLogin(texts[0], texts[1]);
      if (IsPasswordChangeRequired(users.GetCurrentUser())) {
        service.userName = texts[0];
        m_manager.GetEnvironment().OpenChangePasswordDialog();
      }
      break;
    case CreateUser: {
      // The operands are user name, group name, password and its confirmation. Both the
      // confirmation and the group are checked before CreateUser is called.
      if (texts[2] != texts[3]) return SystemMessage::PasswordConfirmationMismatch(SystemMessage::ActionContinue);
      Usermanagement::Group* group = GroupTable::Instance().FindGroupByName(texts[1]);
      if (!group) return SystemMessage::GroupDoesNotExist(texts[1], SystemMessage::ActionContinue);
      users.CreateUser(texts[0], texts[2], group, nullptr, true);
      break;
    }
    case ChangeOwnPassword: {
      // Here the operands are the current password, the new one and its confirmation.
      if (texts[1] != texts[2]) return SystemMessage::PasswordConfirmationMismatch(SystemMessage::ActionContinue);
      User* current = users.GetCurrentUser();
      if (!current) return SystemMessage::NoActiveUser(SystemMessage::ActionContinue);
      // The old password must pass for the current user before the change is made; otherwise the
      // command ends here and the script goes on.
      if (!service.CheckCredentials(current->name, texts[0])) return;
      users.ChangePassword(*current, texts[1], false);
      break;
    }
    // Only SetUserPassword gets here, since the first switch refused unknown commands. Its
    // operands are user name, new password and confirmation; an unknown name changes nothing. A
    // command added to the first switch alone would land here.
    default: {
      if (texts[1] != texts[2]) return SystemMessage::PasswordConfirmationMismatch(SystemMessage::ActionContinue);
      User* user = users.FindUser(texts[0]);
      if (!user) return;
      users.ChangePassword(*user, texts[1], false);
      break;
    }
  }
}
