// The bodies of the special functions that this library carries out: one
// small value type per function, holding the services and constants bound
// when the table is built, with the call signature of SF::Function.
#pragma once

#include "render/SpecialFunctionParam.h"

#include <cstdint>
#include <string>

#include "sf/Services.h"

#define KAVENO_SF_BODY                                                                                       \
    bool operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button,          \
                    std::int16_t value, Caller caller, Completion& completion) const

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
    bool operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const
    {
        return answer;
    }
    bool answer;
};

// ---------------------------------------------------------------- screens, scripts, programs
struct PreviousScreen {
    KAVENO_SF_BODY;
};
struct SubScreen {
    explicit SubScreen(ScreenManagerAbs* screens) : screens(screens) {}
    KAVENO_SF_BODY;
    ScreenManagerAbs* screens;
};
struct ChangeLanguage {
    KAVENO_SF_BODY;
};
struct NextConversion {
    NextConversion(ConversionTable* conversions, ScreenManagerAbs* screens) : conversions(conversions), screens(screens) {}
    KAVENO_SF_BODY;
    ConversionTable* conversions;
    ScreenManagerAbs* screens;
};
struct SetConversion {
    SetConversion(ConversionTable* conversions, ScreenManagerAbs* screens) : conversions(conversions), screens(screens) {}
    KAVENO_SF_BODY;
    ConversionTable* conversions;
    ScreenManagerAbs* screens;
};
// Opens the system message list when the history holds messages that the
// operator has not confirmed yet; always answers true.
struct CallUserAcknowledgeDialog {
    KAVENO_SF_BODY;
};
struct CallScript {
    explicit CallScript(ScriptManagerAbs* scripts) : scripts(scripts) {}
    KAVENO_SF_BODY;
    ScriptManagerAbs* scripts;
};
struct CallScriptParam {
    explicit CallScriptParam(ScriptManagerAbs* scripts) : scripts(scripts) {}
    KAVENO_SF_BODY;
    ScriptManagerAbs* scripts;
};
struct ExternalExecute {
    KAVENO_SF_BODY;
};
struct CallDll {
    explicit CallDll(ProjectAbs* environment) : environment(environment) {}
    KAVENO_SF_BODY;
    ProjectAbs* environment;
};

// Put the operator on the field of a tag on the active screen: 0x00CA its
// text field, 0x00CB its numeric field. The field opens its keyboard; a
// second call closes it again.
struct SelectTag {
    KAVENO_SF_BODY;
};

// Steps a tag by 1 or 10 (0x0691 down 1, 0x0692 down 10, 0x0693 up 1,
// 0x0694 up 10) within its limits, in the unit shown.
struct IncDecTag {
    explicit IncDecTag(ProjectAbs* environment) : environment(environment) {}
    KAVENO_SF_BODY;
    ProjectAbs* environment;
};

// ---------------------------------------------------------------- keyboards and pop-ups
// The editing keys of the top keyboard (steps, clear, backspace, sign,
// space, a typed character, a text or number set, the digits written at once).
struct KeyboardKey {
    explicit KeyboardKey(ScreenManagerAbs* screens) : screens(screens) {}
    KAVENO_SF_BODY;
    ScreenManagerAbs* screens;
};
// Closes the top keyboard with the key: accept, discard, or accept and run a script.
struct CloseKeyboard {
    explicit CloseKeyboard(ScreenManagerAbs* screens) : screens(screens) {}
    KAVENO_SF_BODY;
    ScreenManagerAbs* screens;
};
struct CloseDialog {
    explicit CloseDialog(ScreenManagerAbs* screens) : screens(screens) {}
    KAVENO_SF_BODY;
    ScreenManagerAbs* screens;
};
struct CloseHelpScreen {
    explicit CloseHelpScreen(ScreenManagerAbs* screens) : screens(screens) {}
    KAVENO_SF_BODY;
    ScreenManagerAbs* screens;
};
// The caps and AltGr layers of the alphanumeric keyboard.
struct ChangeLayout {
    ChangeLayout(ScreenManagerAbs* screens, ProjectAbs* environment) : screens(screens), environment(environment) {}
    KAVENO_SF_BODY;
    ScreenManagerAbs* screens;
    ProjectAbs* environment;
};
// Moves the top keyboard's text cursor: 0x04C9 back, 0x04CA on, 0x04CB to
// the start, 0x04CC to the end.
struct DisplayCursorNavigation {
    KAVENO_SF_BODY;
};
// Steps through the entry selection list of the top pop-up (0x0490 back,
// 0x0491 on, 0x0492 a page up, 0x0493 a page down); false while the pop-up
// has no such list.
struct ScrollNavigation {
    KAVENO_SF_BODY;
};
// Shows or masks the password typed on the top keyboard, and flips the
// pressing button between its first two states.
struct RevealPassword {
    KAVENO_SF_BODY;
};
// Opens another keyboard for the value the top keyboard edits: a built-in
// numeric (0x0101-0x0109) or alphanumeric one (0x01C8), or the project's
// keyboard of the first parameter (0x017A).
struct NumericKeyboard {
    KAVENO_SF_BODY;
};
struct AlphaNumericKeyboard {
    KAVENO_SF_BODY;
};
struct UserDefinedKeyboard {
    KAVENO_SF_BODY;
};
// Whether the top keyboard edits a value shown masked.
bool IsPasswordBeingTyped();
// Pop-ups are closed through the screen manager on the GUI thread.
void InstallKeyboardCloser();

// ---------------------------------------------------------------- system, clock, backlight
struct Reboot {
    KAVENO_SF_BODY;
};
struct ShutDown {
    KAVENO_SF_BODY;
};
struct RestartKDX {
    KAVENO_SF_BODY;
};
struct BeepFault {
    KAVENO_SF_BODY;
};
struct Summertime {
    Summertime(Value* tag, ConfigAbs* configuration) : tag(tag), configuration(configuration) {}
    KAVENO_SF_BODY;
    Value* tag;
    ConfigAbs* configuration;
};
struct USTimeFormat {
    USTimeFormat(Value* tag, ConfigAbs* configuration) : tag(tag), configuration(configuration) {}
    KAVENO_SF_BODY;
    Value* tag;
    ConfigAbs* configuration;
};
struct WindowFrame {
    WindowFrame(Wnd::Window* window, ConfigAbs* configuration, Value* frame)
        : window(window), configuration(configuration), frame(frame) {}
    KAVENO_SF_BODY;
    Wnd::Window* window;
    ConfigAbs* configuration;
    Value* frame;
};
// Exchange the date and time with the PLC of a communication (the first
// parameter's low byte): 0x0097 writes the local clock, 0x0096 sets it.
struct WritePLCDateTime {
    explicit WritePLCDateTime(ProjectAbs* environment) : environment(environment) {}
    KAVENO_SF_BODY;
    ProjectAbs* environment;
};
struct ReadPLCDateTime {
    explicit ReadPLCDateTime(ProjectAbs* environment) : environment(environment) {}
    KAVENO_SF_BODY;
    ProjectAbs* environment;
};
struct TouchLock {
    explicit TouchLock(KPN::Touch::Touchscreen* backlight) : backlight(backlight) {}
    KAVENO_SF_BODY;
    KPN::Touch::Touchscreen* backlight;
};
struct BacklightOff {
    explicit BacklightOff(KPN::Touch::Touchscreen* backlight) : backlight(backlight) {}
    KAVENO_SF_BODY;
    KPN::Touch::Touchscreen* backlight;
};
struct BacklightLDV {
    explicit BacklightLDV(KPN::Touch::Touchscreen* backlight) : backlight(backlight) {}
    KAVENO_SF_BODY;
    KPN::Touch::Touchscreen* backlight;
};
struct SetBacklight {
    SetBacklight(KPN::Touch::Touchscreen* backlight, Value* level, std::uint8_t percent)
        : backlight(backlight), level(level), percent(percent) {}
    KAVENO_SF_BODY;
    KPN::Touch::Touchscreen* backlight;
    Value* level;
    std::uint8_t percent;
};
struct SetBacklightStatic {
    SetBacklightStatic(KPN::Touch::Touchscreen* backlight, Value* level) : backlight(backlight), level(level) {}
    KAVENO_SF_BODY;
    KPN::Touch::Touchscreen* backlight;
    Value* level;
};
struct SetBacklightDynamic {
    explicit SetBacklightDynamic(KPN::Touch::Touchscreen* backlight) : backlight(backlight) {}
    KAVENO_SF_BODY;
    KPN::Touch::Touchscreen* backlight;
};

// ---------------------------------------------------------------- confirmation answers
struct AnswerYes {
    AnswerYes(SpecialFunctions* table, ScriptManagerAbs* scripts) : table(table), scripts(scripts) {}
    KAVENO_SF_BODY;
    SpecialFunctions* table;
    ScriptManagerAbs* scripts;
};
struct AnswerOK {
    AnswerOK(SpecialFunctions* table, ScriptManagerAbs* scripts) : table(table), scripts(scripts) {}
    KAVENO_SF_BODY;
    SpecialFunctions* table;
    ScriptManagerAbs* scripts;
};
struct AnswerCancel {
    AnswerCancel(SpecialFunctions* table, ScriptManagerAbs* scripts) : table(table), scripts(scripts) {}
    KAVENO_SF_BODY;
    SpecialFunctions* table;
    ScriptManagerAbs* scripts;
};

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
struct PrintoutScreen {
    explicit PrintoutScreen(KPN::Print::PrinterAbs* printer) : printer(printer) {}
    KAVENO_SF_BODY;
    KPN::Print::PrinterAbs* printer;
};
struct PrintReport {
    PrintReport(KPN::Print::PrinterAbs* printer, ScreenManagerAbs* screens, ProjectAbs* environment)
        : printer(printer), screens(screens), environment(environment) {}
    KAVENO_SF_BODY;
    KPN::Print::PrinterAbs* printer;
    ScreenManagerAbs* screens;
    ProjectAbs* environment;
};
struct PrintParamList {
    explicit PrintParamList(KPN::Print::PrinterAbs* printer) : printer(printer) {}
    KAVENO_SF_BODY;
    KPN::Print::PrinterAbs* printer;
};
struct PrintHistory {
    explicit PrintHistory(KPN::Print::PrinterAbs* printer) : printer(printer) {}
    KAVENO_SF_BODY;
    KPN::Print::PrinterAbs* printer;
};
struct StartStopLog {
    explicit StartStopLog(UL::UserLogger* log) : log(log) {}
    KAVENO_SF_BODY;
    UL::UserLogger* log;
};
struct FlushLog {
    KAVENO_SF_BODY;
};
struct ValueTagLog {
    KAVENO_SF_BODY;
};
struct StringTagLog {
    KAVENO_SF_BODY;
};
struct TextLog {
    KAVENO_SF_BODY;
};
struct ShowCurrentLog {
    KAVENO_SF_BODY;
};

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
struct ResetCounter {
    explicit ResetCounter(std::uint8_t number) : number(number) {}
    KAVENO_SF_BODY;
    std::uint8_t number;
};
struct SetOnOffCanSdoNode {
    SetOnOffCanSdoNode(std::uint8_t flag, ConfigAbs* configuration) : flag(flag), configuration(configuration) {}
    KAVENO_SF_BODY;
    std::uint8_t flag;
    ConfigAbs* configuration;
};
struct SetOnOffCanPdo {
    SetOnOffCanPdo(std::uint8_t flag, ConfigAbs* configuration) : flag(flag), configuration(configuration) {}
    KAVENO_SF_BODY;
    std::uint8_t flag;
    ConfigAbs* configuration;
};
struct FlushPtsValue {
    KAVENO_SF_BODY;
};
struct SetOnOffModbusStation {
    explicit SetOnOffModbusStation(ProjectAbs* environment) : environment(environment) {}
    KAVENO_SF_BODY;
    ProjectAbs* environment;
};
struct StartSync {
    KAVENO_SF_BODY;
};

} // namespace SF
