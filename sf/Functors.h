// The bodies of the special functions that this library carries out: one
// small value type per function, holding the services and constants bound
// when the table is built, with the call signature of SF::Function.
#pragma once

#include "render/SpecialFunctionParam.h"

#include <cstdint>
#include <string>

#include "sf/Services.h"

#define KAVENO_SF_BODY                                                                                               \
  bool operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button, std::int16_t value, \
                  Caller caller, Completion& completion) const

// The value types of the functions that hold nothing, one service (or
// constant) or two, each kept under the constructor parameter's name.
#define KAVENO_SF_FUNCTION(Name) \
  struct Name {                  \
    KAVENO_SF_BODY;              \
  }
#define KAVENO_SF_FUNCTION_OF(Name, Type, member)  \
  struct Name {                                    \
    explicit Name(Type member) : member(member) {} \
    KAVENO_SF_BODY;                                \
    Type member;                                   \
  }
#define KAVENO_SF_FUNCTION_OF_TWO(Name, Type1, member1, Type2, member2)        \
  struct Name {                                                                \
    Name(Type1 member1, Type2 member2) : member1(member1), member2(member2) {} \
    KAVENO_SF_BODY;                                                            \
    Type1 member1;                                                             \
    Type2 member2;                                                             \
  }

namespace SF {

class SpecialFunctions;

// The value object of an internal tag in the process's value store; null
// when the store has none.
Value* GetInternalValue(std::uint32_t tagId);
// That tag read once from its PLC, so that a function works on what the PLC
// holds now rather than on the last poll; null without the tag, or, with
// `stringOnly`, when it is no string tag.
Value* ReadInternalValue(std::uint32_t tagId, bool stringOnly = false);
// Its value as plain text (numbers in the classic locale); false when
// ReadInternalValue gives null.
bool ReadInternalText(std::uint32_t tagId, std::string& text, bool stringOnly = false);
// Its display text, as a field without a format shows it; false as above.
bool ReadInternalDisplayText(std::uint32_t tagId, std::string& text, bool stringOnly = false);

// A function that does nothing and answers as bound.
struct DoNothing {
  explicit DoNothing(bool answer) : answer(answer) {}
  bool operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const {
    return answer;
  }
  bool answer;
};

// ---------------------------------------------------------------- screens, scripts, programs
KAVENO_SF_FUNCTION(PreviousScreen);
KAVENO_SF_FUNCTION_OF(SubScreen, ScreenManagerAbs*, screens);
KAVENO_SF_FUNCTION(ChangeLanguage);
// Closes every browser of the web visualisation (status 4006).
KAVENO_SF_FUNCTION(DisconnectAllClients);
KAVENO_SF_FUNCTION_OF_TWO(NextConversion, ConversionTable*, conversions, ScreenManagerAbs*, screens);
KAVENO_SF_FUNCTION_OF_TWO(SetConversion, ConversionTable*, conversions, ScreenManagerAbs*, screens);
// Opens the system message list when the history holds messages that the
// operator has not confirmed yet; always answers true.
KAVENO_SF_FUNCTION(CallUserAcknowledgeDialog);
KAVENO_SF_FUNCTION_OF(CallScript, ScriptManagerAbs*, scripts);
KAVENO_SF_FUNCTION_OF(CallScriptParam, ScriptManagerAbs*, scripts);
KAVENO_SF_FUNCTION(ExternalExecute);
KAVENO_SF_FUNCTION_OF(CallDll, ProjectAbs*, environment);

// Put the operator on the field of a tag on the active screen:
// SelectASCIITag its text field, SelectNumTag its numeric field. The field opens its keyboard; a
// second call closes it again.
KAVENO_SF_FUNCTION(SelectTag);

// Steps a tag by 1 or 10 (the four ids from IncDecTagFirst: down 1, down
// 10, up 1, up 10) within its limits, in the unit shown.
KAVENO_SF_FUNCTION_OF(IncDecTag, ProjectAbs*, environment);

// ---------------------------------------------------------------- keyboards and pop-ups
// The editing keys of the top keyboard (steps, clear, backspace, sign,
// space, a typed character, a text or number set, the digits written at once).
KAVENO_SF_FUNCTION_OF(KeyboardKey, ScreenManagerAbs*, screens);
// Closes the top keyboard with the key: accept, discard, or accept and run a script.
KAVENO_SF_FUNCTION_OF(CloseKeyboard, ScreenManagerAbs*, screens);
KAVENO_SF_FUNCTION_OF(CloseDialog, ScreenManagerAbs*, screens);
KAVENO_SF_FUNCTION_OF(CloseHelpScreen, ScreenManagerAbs*, screens);
// The caps and AltGr layers of the alphanumeric keyboard.
KAVENO_SF_FUNCTION_OF_TWO(ChangeLayout, ScreenManagerAbs*, screens, ProjectAbs*, environment);
// Flips the top keyboard between its two positions (MoveKeyboard,
// MoveKeyboardToo).
KAVENO_SF_FUNCTION(MoveKeyboard);
// Moves the top keyboard's text cursor: DisplayCursorPrev back,
// DisplayCursorNext on, DisplayCursorStart and DisplayCursorEnd to the ends.
KAVENO_SF_FUNCTION(DisplayCursorNavigation);
// Steps through the entry selection list of the top pop-up
// (ScrollNavigationPrevious, Next, PageUp, PageDown); false while the pop-up
// has no such list.
KAVENO_SF_FUNCTION(ScrollNavigation);
// Shows or masks the password typed on the top keyboard, and flips the
// pressing button between its first two states.
KAVENO_SF_FUNCTION(RevealPassword);
// Opens another keyboard for the value the top keyboard edits: a built-in
// numeric (NumericKeyboardFirst to NumericKeyboardNinth) or alphanumeric
// one (AlphaNumericKeyboard), or the project's keyboard of the first
// parameter (UserDefinedKeyboard).
KAVENO_SF_FUNCTION(NumericKeyboard);
KAVENO_SF_FUNCTION(AlphaNumericKeyboard);
KAVENO_SF_FUNCTION(UserDefinedKeyboard);
// Whether the top keyboard edits a value shown masked.
bool IsPasswordBeingTyped();
// Pop-ups are closed through the screen manager on the GUI thread.
void InstallKeyboardCloser();

// ---------------------------------------------------------------- system, clock, backlight
KAVENO_SF_FUNCTION(Reboot);
KAVENO_SF_FUNCTION(ShutDown);
KAVENO_SF_FUNCTION(RestartKDX);
KAVENO_SF_FUNCTION(BeepFault);
KAVENO_SF_FUNCTION_OF_TWO(Summertime, Value*, tag, ConfigAbs*, configuration);
KAVENO_SF_FUNCTION_OF_TWO(USTimeFormat, Value*, tag, ConfigAbs*, configuration);
struct WindowFrame {
  WindowFrame(Wnd::Window* window, ConfigAbs* configuration, Value* frame)
      : window(window), configuration(configuration), frame(frame) {}
  KAVENO_SF_BODY;
  Wnd::Window* window;
  ConfigAbs* configuration;
  Value* frame;
};
// Exchange the date and time with the PLC of a communication (the first
// parameter's low byte): WritePLCDateTime writes the local clock,
// ReadPLCDateTime sets it.
KAVENO_SF_FUNCTION_OF(WritePLCDateTime, ProjectAbs*, environment);
KAVENO_SF_FUNCTION_OF(ReadPLCDateTime, ProjectAbs*, environment);
KAVENO_SF_FUNCTION_OF(TouchLock, KPN::Touch::Touchscreen*, backlight);
KAVENO_SF_FUNCTION_OF(BacklightOff, KPN::Touch::Touchscreen*, backlight);
KAVENO_SF_FUNCTION_OF(BacklightLDV, KPN::Touch::Touchscreen*, backlight);
struct SetBacklight {
  SetBacklight(KPN::Touch::Touchscreen* backlight, Value* level, std::uint8_t percent)
      : backlight(backlight), level(level), percent(percent) {}
  KAVENO_SF_BODY;
  KPN::Touch::Touchscreen* backlight;
  Value* level;
  std::uint8_t percent;
};
KAVENO_SF_FUNCTION_OF_TWO(SetBacklightStatic, KPN::Touch::Touchscreen*, backlight, Value*, level);
KAVENO_SF_FUNCTION_OF(SetBacklightDynamic, KPN::Touch::Touchscreen*, backlight);

// ---------------------------------------------------------------- confirmation answers
KAVENO_SF_FUNCTION_OF_TWO(AnswerYes, SpecialFunctions*, table, ScriptManagerAbs*, scripts);
KAVENO_SF_FUNCTION_OF_TWO(AnswerOK, SpecialFunctions*, table, ScriptManagerAbs*, scripts);
KAVENO_SF_FUNCTION_OF_TWO(AnswerCancel, SpecialFunctions*, table, ScriptManagerAbs*, scripts);

// ---------------------------------------------------------------- alarm export, screenshots
struct SaveHistoryInFile {
  SaveHistoryInFile(Alarm::ServiceAbs* alarms, const std::string& text, std::uint8_t flag)
      : alarms(alarms), text(text), flag(flag) {}
  KAVENO_SF_BODY;
  Alarm::ServiceAbs* alarms;
  std::string text;
  std::uint8_t flag;
};
struct SaveAsBMP {
  SaveAsBMP(ScreenManagerAbs* screens, const std::string& text) : screens(screens), text(text) {}
  KAVENO_SF_BODY;
  ScreenManagerAbs* screens;
  std::string text;
};

// ---------------------------------------------------------------- printing and the user log
KAVENO_SF_FUNCTION_OF(PrintoutScreen, KPN::Print::PrinterAbs*, printer);
struct PrintReport {
  PrintReport(KPN::Print::PrinterAbs* printer, ScreenManagerAbs* screens, ProjectAbs* environment)
      : printer(printer), screens(screens), environment(environment) {}
  KAVENO_SF_BODY;
  KPN::Print::PrinterAbs* printer;
  ScreenManagerAbs* screens;
  ProjectAbs* environment;
};
KAVENO_SF_FUNCTION_OF(PrintParamList, KPN::Print::PrinterAbs*, printer);
KAVENO_SF_FUNCTION_OF(PrintHistory, KPN::Print::PrinterAbs*, printer);
KAVENO_SF_FUNCTION_OF(StartStopLog, UL::UserLogger*, log);
KAVENO_SF_FUNCTION(FlushLog);
KAVENO_SF_FUNCTION(ValueTagLog);
KAVENO_SF_FUNCTION(StringTagLog);
KAVENO_SF_FUNCTION(TextLog);
KAVENO_SF_FUNCTION(ShowCurrentLog);

// ---------------------------------------------------------------- communications
struct SetCommunicationOff {
  SetCommunicationOff(Value* tag, ConfigAbs* configuration, std::uint8_t number, std::uint8_t flag,
                      ProjectAbs* environment)
      : tag(tag), configuration(configuration), number(number), flag(flag), environment(environment) {}
  KAVENO_SF_BODY;
  Value* tag;
  ConfigAbs* configuration;
  std::uint8_t number;
  std::uint8_t flag;
  ProjectAbs* environment;
};
struct SetCommunicationQuiet {
  SetCommunicationQuiet(Value* tag, ConfigAbs* configuration, std::uint8_t number, std::uint8_t flag)
      : tag(tag), configuration(configuration), number(number), flag(flag) {}
  KAVENO_SF_BODY;
  Value* tag;
  ConfigAbs* configuration;
  std::uint8_t number;
  std::uint8_t flag;
};
KAVENO_SF_FUNCTION_OF(ResetCounter, std::uint8_t, number);
KAVENO_SF_FUNCTION_OF_TWO(SetOnOffCanSdoNode, std::uint8_t, flag, ConfigAbs*, configuration);
KAVENO_SF_FUNCTION_OF_TWO(SetOnOffCanPdo, std::uint8_t, flag, ConfigAbs*, configuration);
KAVENO_SF_FUNCTION(FlushPtsValue);
KAVENO_SF_FUNCTION_OF(SetOnOffModbusStation, ProjectAbs*, environment);
KAVENO_SF_FUNCTION(StartSync);

}  // namespace SF
