/*
 * Fills a function table by running registration steps, each of which binds numeric function ids
 * to functors built from the members of the RegistrationContext. BuildRuntimeTable runs the whole
 * list in Step order; BuildWebTable leaves out the steps for panel functions and lets
 * RegisterPanelFunctionsForWeb supply the web versions. Both go through RunStep, which prefers a
 * replacement set with SetRuntimeStep over the built-in step. The replacements are shared by the
 * whole process and guarded by a mutex, while the table and the services come in through the
 * context. Those context members are read during the build, so they have to be set before it
 * starts.
 */
#include "sf/Registration.h"
#include "sf/ParameterListFunctions.h"

#include "render/FunctionIds.h"
#include "sf/Functors.h"
#include "sf/GraphFunctions.h"
#include "sf/ListFunctions.h"
#include "sf/RemoteFunctions.h"

#include <array>
#include <mutex>

namespace SF {

namespace {

typedef void (*BuiltInStep)(RegistrationContext&);

// Indexed by the numeric value of Step, so the entries must stand in exactly the order of the
// enum: entry 0 is Alarm, entry 30 is Client. Swapping two entries still compiles but makes
// SetRuntimeStep replace the wrong group and BuildWebTable skip the wrong one. A new Step without
// an entry here leaves a null pointer at the end of the array, which RunStep would call.
const std::array<BuiltInStep, static_cast<std::size_t>(Step::Count)> BuiltIn = {{
    &RegisterAlarmFunctions,          &RegisterPreviousScreen,
    &RegisterSaveScreenFunctions,     &RegisterScriptFunctions,
    &RegisterSystemFunctions,         &RegisterClockFunctions,
    &RegisterDateTimeFunctions,       &RegisterBacklightFunctions,
    &RegisterDialogFunctions,         &RegisterWindowFunctions,
    &RegisterKeyboardKeyFunctions,    &RegisterKeyboardFunctions,
    &RegisterKeyboardLayoutFunctions, &RegisterGraphFunctions,
    &RegisterConversionFunctions,     &RegisterLanguageFunctions,
    &RegisterRecipeFunctions,         &RegisterPlcRecipeFunctions,
    &RegisterParameterListFunctions,  &RegisterListBoxFunctions,
    &RegisterPrintFunctions,          &RegisterLogFunctions,
    &RegisterShowLogFunctions,        &RegisterUserFunctions,
    &RegisterSubScreenFunctions,      &RegisterCommunicationFunctions,
    &RegisterWebcamFunctions,         &RegisterVideoFunctions,
    &RegisterImageFunctions,          &RegisterHtmlFunctions,
    &RegisterClientFunctions,
}};

// Overrides by step index, parallel to BuiltIn. An empty function, the state each slot starts in,
// means that the built-in step runs.
struct Replacements {
  // Held for each read or write of steps, but not while a step runs.
  std::mutex lock;
  std::array<StepFunction, static_cast<std::size_t>(Step::Count)> steps;
};

// The function-local static is constructed on first use, and by one thread only, so a call during
// static initialization elsewhere still finds a live mutex and array.
Replacements& GetReplacements() {
  static Replacements replacements;
  return replacements;
}

// Runs one step, replaced or built in. The index is not checked here; both builders keep it below
// BuiltIn.size().
void RunStep(std::size_t index, RegistrationContext& context) {
  // Copied under the lock and called after the lock is released. A replacement may therefore call
  // SetRuntimeStep itself without blocking on the non-recursive mutex, and a change made meanwhile
  // by another thread cannot destroy the function that is running.
  StepFunction replacement;
  {
    Replacements& r = GetReplacements();
    std::lock_guard<std::mutex> guard(r.lock);
    replacement = r.steps[index];
  }
  if (replacement)
    replacement(context);
  else
    BuiltIn[index](context);
}

}  // namespace

// Takes effect the next time a builder reaches this step; tables already built keep what they
// hold. RunStep serves both builders, so a replacement also reaches a web table, provided the web
// builder does not skip that step.
void SetRuntimeStep(Step step, const StepFunction& function) {
  Replacements& r = GetReplacements();
  std::lock_guard<std::mutex> guard(r.lock);
  // The checked access throws std::out_of_range for Step::Count or a larger value instead of
  // writing past the array.
  r.steps.at(static_cast<std::size_t>(step)) = function;
}

void BuildRuntimeTable(RegistrationContext& context) {
  for (std::size_t i = 0; i < BuiltIn.size(); ++i) RunStep(i, context);
}

// Of the 31 steps, the 14 listed as panel steps are skipped and the other 17 run just as they do
// for the runtime, in the same order.
void BuildWebTable(RegistrationContext& context) {
  // The panel's own functions (screenshots, system, PLC clock, backlight,
  // window, PLC recipe commands, printing, log viewer, communications,
  // media and clients) are forwarded to the runtime or refused here.
  static const Step panel[] = {Step::SaveScreen, Step::System, Step::DateTime, Step::Backlight,     Step::Window,
                               Step::PlcRecipe,  Step::Print,  Step::ShowLog,  Step::Communication, Step::Webcam,
                               Step::Video,      Step::Image,  Step::Html,     Step::Client};
  // Walks all the steps and filters, rather than listing those to run, so a step added to the enum
  // later goes into the web table unless it is also added to the panel list.
  for (std::size_t i = 0; i < BuiltIn.size(); ++i) {
    bool skip = false;
    for (Step s : panel) skip = skip || static_cast<std::size_t>(s) == i;
    if (!skip) RunStep(i, context);
  }
  // Binds ids of the skipped steps to forwards and refusals. A function added to a skipped step
  // gets no web entry from that step and needs one in RegisterPanelFunctionsForWeb.
  RegisterPanelFunctionsForWeb(context);
}

// Both ends of a range are registered: a pair of 5 and 7 gives ids 5, 6 and 7, and a pair whose
// first is above its second gives none. The counter is wider than the 16-bit ids on purpose,
// because a 16-bit counter would wrap from 65535 to 0 and never leave a range that ends there.
void RegisterUnder(RegistrationContext& c, std::initializer_list<IdRange> ids, const Function& function) {
  for (const IdRange& range : ids)
    for (unsigned id = range.first; id <= range.second; ++id)
      c.table->Register(static_cast<std::uint16_t>(id), function);
}

// Walks the ranges like RegisterUnder but enters the function through RegisterPlcCommand, the
// table's separate entry point for commands that come from the PLC.
void RegisterPlcUnder(RegistrationContext& c, std::initializer_list<IdRange> ids, const Function& function) {
  for (const IdRange& range : ids)
    for (unsigned id = range.first; id <= range.second; ++id)
      c.table->RegisterPlcCommand(static_cast<std::uint16_t>(id), function);
}

// ---------------------------------------------------------------- steps

void RegisterAlarmFunctions(RegistrationContext& c) {
  RegisterAlarmListFunctions(c);
  // One functor serves all the history exports. The CSV ids are given as a range, so an id
  // inserted between its two ends is picked up here without further change.
  RegisterUnder(
      c,
      {Id(Ids::SaveHistoryInFile), Id(Ids::SaveSysHistoryInFile), Id(Ids::SaveHistoryInFileVar),
       Id(Ids::SaveSysHistoryInFileVar), IdRange(Ids::SaveHistoryInCsv, Ids::SaveHistoryInCsvFromYesterdayVar),
       Id(Ids::SaveAllHistoriesInCsv), Id(Ids::SaveAllHistoriesInCsvVar)},
      SaveHistoryInFile(c.alarms, c.text, 0));
}

void RegisterPreviousScreen(RegistrationContext& c) { RegisterUnder(c, {Id(Ids::PreviousScreen)}, PreviousScreen()); }

void RegisterSaveScreenFunctions(RegistrationContext& c) {
  RegisterUnder(c, {Id(Ids::SaveAsBMP), Id(Ids::SaveAsBMPVar)}, SaveAsBMP(c.screens, c.text));
}

void RegisterScriptFunctions(RegistrationContext& c) {
  // Script functors get c.scripts and the DLL call gets c.environment, while the remaining
  // functors of this step take nothing from the context.
  RegisterUnder(c, {Id(Ids::CallScript)}, CallScript(c.scripts));
  RegisterUnder(c, {Id(Ids::CallScriptParam)}, CallScriptParam(c.scripts));
  RegisterUnder(c, {Id(Ids::CallUserAcknowledgeDialog)}, CallUserAcknowledgeDialog());
  RegisterUnder(c, {Id(Ids::CallDll)}, CallDll(c.environment));
  RegisterUnder(c, {Id(Ids::ExternalExecute), Id(Ids::ExternalExecuteFromTag)}, ExternalExecute());
  RegisterUnder(c, {Id(Ids::SelectASCIITag), Id(Ids::SelectNumTag)}, SelectTag());
}

void RegisterSystemFunctions(RegistrationContext& c) {
  RegisterUnder(c, {Id(Ids::Reboot)}, Reboot());
  RegisterUnder(c, {Id(Ids::ShutDown)}, ShutDown());
  RegisterUnder(c, {Id(Ids::RestartKDX)}, RestartKDX());
}

void RegisterClockFunctions(RegistrationContext& c) {
  // The clock is set through the date and time fields; these keys do nothing.
  RegisterUnder(c, {IdRange(Ids::SetYear, Ids::SetSecond), IdRange(Ids::SetYearToo, Ids::SetSecondToo)},
                DoNothing(true));
}

void RegisterDateTimeFunctions(RegistrationContext& c) {
  RegisterUnder(c, {Id(Ids::ReadPLCDateTime)}, ReadPLCDateTime(c.environment));
  RegisterUnder(c, {Id(Ids::WritePLCDateTime)}, WritePLCDateTime(c.environment));
  // GetInternalValue runs while the table is built, not when the function is called. The numbers
  // 0x1000010 and 0x1000011 follow directly on the block 0x1000000 to 0x100000F that
  // RegisterCommunicationFunctions uses, so a new internal value must keep clear of both.
  RegisterUnder(c, {Id(Ids::Summertime)}, Summertime(GetInternalValue(0x1000010), c.configuration));
  RegisterUnder(c, {Id(Ids::USTimeFormat)}, USTimeFormat(GetInternalValue(0x1000011), c.configuration));
}

void RegisterBacklightFunctions(RegistrationContext& c) {
  RegisterUnder(c, {Id(Ids::TouchLock)}, TouchLock(c.backlight));
  RegisterUnder(c, {Id(Ids::BacklightOff)}, BacklightOff(c.backlight));
  RegisterUnder(c, {Id(Ids::BacklightLDV)}, BacklightLDV(c.backlight));
  static const std::uint8_t levels[] = {100, 80, 60, 40};
  // Pairs consecutive ids with the levels by position, so the four ids must stay adjacent and in
  // falling order of brightness. For i = 1 the id is SetBacklight100 + 1 and the level 80; for i =
  // 3 it is SetBacklight100 + 3 and the level 40.
  for (unsigned i = 0; i < 4; ++i)
    RegisterUnder(c, {Id(static_cast<std::uint16_t>(Ids::SetBacklight100 + i))},
                  SetBacklight(c.backlight, c.backlightLevel, levels[i]));
  // Receives the same c.backlightLevel as the four fixed levels above, whereas the dynamic variant
  // works from c.backlight alone.
  RegisterUnder(c, {Id(Ids::SetBacklightStatic)}, SetBacklightStatic(c.backlight, c.backlightLevel));
  RegisterUnder(c, {Id(Ids::SetBacklightDynamic)}, SetBacklightDynamic(c.backlight));
}

void RegisterDialogFunctions(RegistrationContext& c) {
  RegisterUnder(c, {Id(Ids::BeepFault)}, BeepFault());
  RegisterUnder(c, {Id(Ids::CloseHelpScreen)}, CloseHelpScreen(c.screens));
  RegisterUnder(c, {Id(Ids::CloseDialog), Id(Ids::CloseDialogAccept)}, CloseDialog(c.screens));
  RegisterUnder(c, {Id(Ids::RevealPassword)}, RevealPassword());
}

void RegisterWindowFunctions(RegistrationContext& c) {
  RegisterUnder(c, {Id(Ids::WindowFrame)}, WindowFrame(c.window, c.configuration, c.windowFrame));
  // Does nothing in the runtime's own table. In a web table the same id is bound to
  // ShowAboutRemote, since this whole step is skipped there.
  RegisterUnder(c, {Id(Ids::ShowAboutLocal)}, DoNothing(false));
}

void RegisterKeyboardKeyFunctions(RegistrationContext& c) {
  RegisterUnder(c, {Id(Ids::Inc1), Id(Ids::Inc10), Id(Ids::Dec1), Id(Ids::Dec10), Id(Ids::Clear), Id(Ids::Backspace)},
                KeyboardKey(c.screens));
  RegisterUnder(c,
                {Id(Ids::CloseKeyboard), Id(Ids::CloseKeyboardEscape), Id(Ids::CloseKeyboardEnter),
                 Id(Ids::CloseKeyboardOK), Id(Ids::CloseKeyboardScript)},
                CloseKeyboard(c.screens));
  // The same kind of functor, built from the same c.screens, stands behind all these keys, so
  // whatever differs between them has to come from the arguments of the call, such as the id.
  RegisterUnder(c,
                {Id(Ids::Sign), Id(Ids::Space), Id(Ids::SetKeyboardString), Id(Ids::SetKeyboardStringRet),
                 Id(Ids::SetKeyboardValue), Id(Ids::SetKeyboardValueRet), Id(Ids::EnterKey),
                 IdRange(Ids::SyncronKeyDigit0, Ids::SyncronKeyDigit9), IdRange(Ids::SyncDec1, Ids::SyncInc10)},
                KeyboardKey(c.screens));
  RegisterUnder(c, {IdRange(Ids::IncDecTagFirst, Ids::IncDecTagLast)}, IncDecTag(c.environment));
  RegisterUnder(c, {Id(Ids::SyncronKeyClear), Id(Ids::SyncronKeySign), Id(Ids::SyncronKeyBackspace)},
                KeyboardKey(c.screens));
  // The typed key stays out of the trace while a password is typed, and
  // the keys close their keyboard through the screen manager.
  c.table->SetSecretEntryCheck(&IsPasswordBeingTyped);
  // Unlike the check above, this receives neither the table nor the context, so what it installs
  // is not passed through this one table. A replacement for this step that still wants working
  // keyboard keys has to make both calls too.
  InstallKeyboardCloser();
}

void RegisterKeyboardFunctions(RegistrationContext& c) {
  RegisterUnder(c, {Id(Ids::MoveKeyboardToo), Id(Ids::MoveKeyboard)}, MoveKeyboard());
  RegisterUnder(c,
                {Id(Ids::ScrollNavigationNext), Id(Ids::ScrollNavigationPrevious), Id(Ids::ScrollNavigationPageDown),
                 Id(Ids::ScrollNavigationPageUp)},
                ScrollNavigation());
  // The answer functors are given the very table they are registered in, along with the scripts,
  // so they can reach other functions of that table. Cancel, OK and Yes each have a plain id and a
  // script id that share one functor.
  RegisterUnder(c, {Id(Ids::AnswerCancel), Id(Ids::AnswerCancelScript)}, AnswerCancel(c.table, c.scripts));
  RegisterUnder(c, {Id(Ids::AnswerOK), Id(Ids::AnswerOKScript)}, AnswerOK(c.table, c.scripts));
  RegisterUnder(c, {Id(Ids::AnswerYes), Id(Ids::AnswerYesScript)}, AnswerYes(c.table, c.scripts));
  RegisterUnder(c,
                {Id(Ids::NumericKeyboardFirst), Id(Ids::NumericKeyboardSecond), Id(Ids::NumericKeyboardFifth),
                 Id(Ids::NumericKeyboardSixth), Id(Ids::NumericKeyboardSeventh), Id(Ids::NumericKeyboardNinth)},
                NumericKeyboard());
  RegisterUnder(c, {Id(Ids::AlphaNumericKeyboard)}, AlphaNumericKeyboard());
  RegisterUnder(c, {Id(Ids::UserDefinedKeyboard)}, UserDefinedKeyboard());
  RegisterUnder(c, {IdRange(Ids::DisplayCursorPrev, Ids::DisplayCursorEnd)}, DisplayCursorNavigation());
}

void RegisterKeyboardLayoutFunctions(RegistrationContext& c) {
  RegisterUnder(c,
                {Id(Ids::ChangeCAPSLayout), Id(Ids::ChangeCAPSLayoutToo), Id(Ids::ChangeALTGRLayout),
                 Id(Ids::ChangeALTGRLayoutToo), Id(Ids::ChangeALTLayout), Id(Ids::ChangeALTLayoutToo)},
                ChangeLayout(c.screens, c.environment));
}

void RegisterGraphFunctions(RegistrationContext& c) {
  // SaveArchiveFile and ConfirmGraphAction are handed this same helper, made from c.screens and
  // c.pending. Keep them on one helper: with different pending objects, the confirming function
  // would not see what the saving one left there.
  const ConfirmationHelper confirmation{c.screens, c.pending};
  RegisterUnder(c, {Id(Ids::LoadArchiveFile)}, LoadArchiveFile(c.graphBlocks));
  RegisterUnder(c, {Id(Ids::SaveArchiveFile)}, SaveArchiveFile(c.graphBlocks, confirmation));
  RegisterUnder(c, {Id(Ids::LoadArchiveFileVar), Id(Ids::LoadArchiveFileVarFromFullPath)},
                LoadArchiveFileVar(c.graphBlocks));
  RegisterUnder(c, {Id(Ids::SaveArchiveFileAs)}, SaveArchiveFileAs(c.graphBlocks));
  RegisterUnder(c, {Id(Ids::SaveArchiveFileAsVar), Id(Ids::SaveArchiveFileAsVarFromFullPath)},
                SaveArchiveFileAsVar(c.graphBlocks));
  RegisterUnder(c, {Id(Ids::DeleteArchiveFile)}, DeleteArchiveFile(c.graphBlocks));
  RegisterUnder(c, {Id(Ids::ViewArchiveFile)}, ViewArchiveFile(c.graphBlocks));
  RegisterUnder(c, {Id(Ids::ViewArchiveFileVar), Id(Ids::ViewArchiveFileVarFromFullPath)},
                ViewArchiveFileVar(c.graphBlocks));
  RegisterUnder(c, {Id(Ids::ClearViewerBuffer)}, ClearViewerBuffer(c.graphBlocks));
  RegisterUnder(c, {Id(Ids::ClearGraphBuffer)}, ClearGraphBuffer(c.graphBlocks));
  // The scroll, ruler and zoom functors take nothing from the context, in contrast to the archive
  // and buffer functors, which need c.graphBlocks.
  RegisterUnder(c, {Id(Ids::ScrollLeft)}, ScrollLeft());
  RegisterUnder(c, {Id(Ids::ScrollRight)}, ScrollRight());
  RegisterUnder(c, {Id(Ids::ScrollLeftRuler)}, ScrollLeftRuler());
  RegisterUnder(c, {Id(Ids::ScrollRightRuler)}, ScrollRightRuler());
  RegisterUnder(c, {Id(Ids::ScrollLeft1Ruler)}, ScrollLeft1Ruler());
  RegisterUnder(c, {Id(Ids::ScrollRight1Ruler)}, ScrollRight1Ruler());
  RegisterUnder(c, {Id(Ids::ScrollToStart)}, ScrollToStart());
  RegisterUnder(c, {Id(Ids::ScrollToEnd)}, ScrollToEnd());
  RegisterUnder(c, {Id(Ids::ScrollToEndRuler)}, ScrollToEndRuler());
  RegisterUnder(c, {Id(Ids::ScrollToStartRuler)}, ScrollToStartRuler());
  RegisterUnder(c, {Id(Ids::StartStopAutoscroll)}, StartStopAutoscroll());
  RegisterUnder(c, {Id(Ids::ZoomIn)}, ZoomIn());
  RegisterUnder(c, {Id(Ids::ZoomOut)}, ZoomOut());
  RegisterUnder(c, {Id(Ids::RestoreAutoScale)}, RestoreAutoScale());
  RegisterUnder(c, {Id(Ids::StartStopGraphBlock)}, StartStopGraphBlock(c.graphBlocks));
  RegisterUnder(c, {Id(Ids::ConfirmGraphAction)}, ConfirmGraphAction(c.graphBlocks, confirmation));
}

void RegisterConversionFunctions(RegistrationContext& c) {
  RegisterUnder(c, {Id(Ids::NextConversion)}, NextConversion(c.conversions, c.screens));
  RegisterUnder(c, {Id(Ids::SetConversion)}, SetConversion(c.conversions, c.screens));
}

void RegisterLanguageFunctions(RegistrationContext& c) {
  RegisterUnder(c, {Id(Ids::ChangeLanguage)}, ChangeLanguage());
}

void RegisterParameterListFunctions(RegistrationContext& c) {
  RegisterUnder(c, {IdRange(Ids::ParameterListScrollFirst, Ids::ParameterListScrollLast)}, ParameterListScroll());
  RegisterUnder(
      c, {Id(Ids::ParameterListSortById), Id(Ids::ParameterListSortByDescription), Id(Ids::ParameterListSortDescend)},
      ParameterListSort());
  RegisterUnder(c, {Id(Ids::ParameterListHelp)}, ParameterListHelp());
  RegisterUnder(c, {Id(Ids::ParameterListSaveToCsv), Id(Ids::ParameterListSaveToCsvVar)},
                ParameterListSaveToCsv(c.text));
  RegisterUnder(c, {Id(Ids::ParameterListToggleFilter)}, ParameterListToggleFilter());
}

void RegisterPrintFunctions(RegistrationContext& c) {
  RegisterUnder(c, {Id(Ids::PrintoutScreenFirst), Id(Ids::PrintoutScreenLast)}, PrintoutScreen(c.printer));
  RegisterUnder(c, {Id(Ids::PrintReport)}, PrintReport(c.printer, c.screens, c.environment));
  RegisterUnder(c, {Id(Ids::PrintParamList), Id(Ids::PrintParamListNoHeader)}, PrintParamList(c.printer));
  RegisterUnder(c, {Id(Ids::PrintHistory)}, PrintHistory(c.printer));
  // Bound to a function that does nothing here, while a web table refuses the same id by name.
  RegisterUnder(c, {Id(Ids::SelectPrinter)}, DoNothing(true));
}

void RegisterLogFunctions(RegistrationContext& c) {
  RegisterUnder(c, {Id(Ids::StartStopLog)}, StartStopLog(c.userLog));
  RegisterUnder(c, {Id(Ids::FlushLog)}, FlushLog());
  RegisterUnder(c, {Id(Ids::ValueTagLog)}, ValueTagLog());
  RegisterUnder(c, {Id(Ids::StringTagLog)}, StringTagLog());
  RegisterUnder(c, {Id(Ids::TextLog)}, TextLog());
}

void RegisterShowLogFunctions(RegistrationContext& c) { RegisterUnder(c, {Id(Ids::ShowCurrentLog)}, ShowCurrentLog()); }

void RegisterSubScreenFunctions(RegistrationContext& c) {
  RegisterUnder(c, {IdRange(Ids::NextSubScreen, Ids::LastSubScreen)}, SubScreen(c.screens));
}

void RegisterCommunicationFunctions(RegistrationContext& c) {
  // The ids for the eight channels lie in two blocks of four, but the internal values and the
  // channel number run straight through. For n = 2 the id is SetCommunicationOffFirst + 2 with
  // value 0x1000002; for n = 5 it is SetCommunicationOffFifth + 1 with value 0x1000005.
  for (unsigned n = 0; n < 8; ++n) {
    const std::uint16_t id =
        static_cast<std::uint16_t>(n < 4 ? Ids::SetCommunicationOffFirst + n : Ids::SetCommunicationOffFifth + n - 4);
    RegisterUnder(c, {Id(id)},
                  SetCommunicationOff(GetInternalValue(0x1000000 + n), c.configuration, static_cast<std::uint8_t>(n), 0,
                                      c.environment));
  }
  // The persistent variant uses the same internal values 0x1000000 to 0x1000007 as the loop above
  // and differs only in its ids, which are consecutive for all eight, and in passing 1 instead of
  // 0.
  for (unsigned n = 0; n < 8; ++n)
    RegisterUnder(c, {Id(static_cast<std::uint16_t>(Ids::SetCommunicationOffPersistentFirst + n))},
                  SetCommunicationOff(GetInternalValue(0x1000000 + n), c.configuration, static_cast<std::uint8_t>(n), 1,
                                      c.environment));
  // Takes the next eight internal values, 0x1000008 for n = 0 up to 0x100000F for n = 7, so the
  // quiet switches never share a value with the off switches.
  for (unsigned n = 0; n < 8; ++n)
    RegisterUnder(
        c, {Id(static_cast<std::uint16_t>(Ids::SetCommunicationQuietFirst + n))},
        SetCommunicationQuiet(GetInternalValue(0x1000008 + n), c.configuration, static_cast<std::uint8_t>(n), 1));
  // Split into two id blocks like the first loop: n = 3 gives ResetCounterFirst + 3 and n = 4
  // gives ResetCounterFifth.
  for (unsigned n = 0; n < 8; ++n) {
    const std::uint16_t id =
        static_cast<std::uint16_t>(n < 4 ? Ids::ResetCounterFirst + n : Ids::ResetCounterFifth + n - 4);
    RegisterUnder(c, {Id(id)}, ResetCounter(static_cast<std::uint8_t>(n)));
  }
  // For the CAN switches the first argument alone tells the plain variant, 0, from the persistent
  // one, 1.
  RegisterUnder(c, {Id(Ids::SetOnOffCanSdoNode)}, SetOnOffCanSdoNode(0, c.configuration));
  RegisterUnder(c, {Id(Ids::SetOnOffCanSdoNodePersistent)}, SetOnOffCanSdoNode(1, c.configuration));
  RegisterUnder(c, {Id(Ids::SetOnOffCanPdo)}, SetOnOffCanPdo(0, c.configuration));
  RegisterUnder(c, {Id(Ids::SetOnOffCanPdoPersistent)}, SetOnOffCanPdo(1, c.configuration));
  RegisterUnder(c, {Id(Ids::FlushPtsValue)}, FlushPtsValue());
  RegisterUnder(c, {Id(Ids::SetOnOffModbusStation)}, SetOnOffModbusStation(c.environment));
  RegisterUnder(c, {Id(Ids::StartSync)}, StartSync());
  RegisterUnder(c, {Id(Ids::ShowSerialMapping)}, DoNothing(false));
}

void RegisterClientFunctions(RegistrationContext& c) {
  // Runtime only: the web builder skips this step, and a web table answers the id with a refusal.
  RegisterUnder(c, {Id(Ids::DisconnectAllClients)}, DisconnectAllClients());
}

}  // namespace SF
