// The functions that change what the operator sees or start something
// outside the screens: the previous screen, sub-screens, unit conversions
// and the language; scripts, external programs and library functions.
#include "sf/Functors.h"
#include "render/FunctionIds.h"

#include "controls/foundation/ScrollableViewAbs.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/windows/SystemMessageViewModel.h"
#include "device/ExternalFunctionCall.h"
#include "device/GuiRequestList.h"
#include "platform/wince/Process.h"
#include "project/ProjectAbs.h"
#include "project/format/ConversionTable.h"
#include "project/values/Value.h"
#include "render/RunnerGUIImpl.h"
#include "screen/ScreenManager.h"
#include "screen/items/DeferredCommands.h"
#include "script/ScriptManagerAbs.h"
#include "sysmsg/SystemMessage.h"
#include "userlog/UserLogger.h"
#include "tags/store/ValueManager.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

#include "web/WebServerInstance.h"

#include <chrono>

namespace SF {

bool DisconnectAllClients::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                                      Completion&) const {
  if (WebInterface::WebServerInstance* web = WebInterface::WebServerInstance::Get())
    if (web->visuService) web->visuService->DisconnectAll();
  return true;
}

bool PreviousScreen::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                                Completion&) const {
  ScreenManager* manager = ScreenManager::Instance();
  if (!manager) return true;
  ScreenManager::ScreenHistory& history = manager->GetHistory();
  const std::uint16_t before = history.ids[history.next == 0 ? ScreenManager::kHistorySize - 1 : history.next - 1];
  if (before == ScreenManager::kNoScreen) return true;
  KPN::Utility::WorkQueue::Instance().Post([before] {
    ScreenManager* screens = ScreenManager::Instance();
    if (!screens) return;
    // Going back takes the entry out, so that the next step goes further back.
    ScreenManager::ScreenHistory& h = screens->GetHistory();
    const std::uint16_t at = h.next == 0 ? ScreenManager::kHistorySize - 1 : h.next - 1;
    if (h.ids[at] != before) return;
    h.Pop();
    // The screen comes back as it was left: its lists take back their
    // remembered rows, and the screen left remembers nothing.
    h.restorePositions = true;
    h.savePositions = false;
    if (!screens->ChangeScreen(before, 0, false, false)) h.Push(before);
  });
  return true;
}

bool SubScreen::operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase*, std::int16_t, Caller,
                           Completion&) const {
  // The view is looked for on the main screen, never on a pop-up.
  ScreenManager* manager = ScreenManager::Instance();
  auto* screen = manager ? dynamic_cast<KPN::Controls::ScreenContainer*>(manager->GetCurrentScreen()) : nullptr;
  KPN::Controls::ScrollableViewAbs* view =
      screen ? KPN::Controls::FindScrollableView(*screen, first.GetNumber()) : nullptr;
  if (!view) return false;
  switch (id) {
    case Ids::NextSubScreen: return view->NextPage();
    case Ids::PrevSubScreen: return view->PreviousPage();
    case Ids::GotoSubScreen: return view->GoToPage(static_cast<std::uint16_t>(second.GetNumber()));
    case Ids::FirstSubScreen: return view->FirstPage(false);
    case Ids::LastSubScreen: return view->LastPage();
    default: return false;
  }
}

bool CallUserAcknowledgeDialog::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                                           Completion&) const {
  // The PLC asks from a communication's thread: the window is made on the
  // GUI thread, outside the button's own handler.
  KPN::Controls::PostFunctionCall([] {
    SystemMessage::ViewModel& messages = SystemMessage::ViewModel::Instance();
    if (messages.GetHistorySize() > 0) messages.OpenList();
  });
  return true;
}

bool ChangeLanguage::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                Completion&) const {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  ProjectAbs* environment = runner ? runner->GetRuntimeEnvironment() : nullptr;
  KPN::Utility::GuiRequestList* requests = environment ? environment->GetGuiRequestList() : nullptr;
  if (requests)
    requests->Add(KPN::Utility::GuiRequestList::kLanguage, 0, static_cast<intptr_t>(first.GetNumber() & 0xFF), 0);
  return true;
}

namespace {

void RefreshUnlessScript(Caller caller) {
  if (caller == Caller::Script) return;
  if (RunnerGUIImpl* runner = RunnerGUIImpl::Instance()) runner->InvalidateAll();
}

}  // namespace

bool NextConversion::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t,
                                Caller caller, Completion&) const {
  ConversionGroup* group = conversions ? conversions->GetGroup(static_cast<std::uint16_t>(first.GetNumber())) : nullptr;
  if (!group || group->GetAlternatives().empty()) return false;
  group->Next();
  RefreshUnlessScript(caller);
  return true;
}

bool SetConversion::operator()(std::uint16_t, const Param& first, const Param& second, ButtonBase*, std::int16_t,
                               Caller caller, Completion&) const {
  ConversionGroup* group = conversions ? conversions->GetGroup(static_cast<std::uint16_t>(first.GetNumber())) : nullptr;
  if (!group || group->GetAlternatives().empty()) return false;
  group->Select(static_cast<std::uint16_t>(second.GetNumber()));
  RefreshUnlessScript(caller);
  return true;
}

bool CallScript::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t value, Caller,
                            Completion&) const {
  if (!scripts) return false;
  const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  const std::uint16_t number = static_cast<std::uint16_t>(first.GetNumber());
  // A button names the script by index, every other caller by its extern id.
  const std::uint16_t index = value == -1 ? number : scripts->GetScriptIndex(number);
  bool result = true;
  if (index == ScriptManagerAbs::kNoScript)
    SystemMessage::Error("Extern Script Id < " + std::to_string(first.GetNumber()) + " > not found !",
                         SystemMessage::ActionContinue);
  else
    result = scripts->RunEventScript(index, false);
  KPN_LOG(kq::Logger::Log::Debug, "SF")
      << "Call script (id=" << first.GetNumber()
      << "): " << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() << "ms\n";
  return result;
}

bool CallScriptParam::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                 Completion&) const {
  return scripts && scripts->RunKeyScript(static_cast<std::uint16_t>(first.GetNumber()), false);
}

bool ExternalExecute::operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase*, std::int16_t,
                                 Caller, Completion&) const {
  std::string program = first.GetText(), arguments = second.GetText();
  if (id == Ids::ExternalExecuteFromTag) {
    if (!ReadInternalText(first.GetNumber(), program)) return false;
    arguments.clear();
    ReadInternalText(second.GetNumber(), arguments);
  }
  // Started directly with its argument vector: no shell reads the texts.
  std::vector<std::string> argv = wince::SplitCommandLine(arguments);
  argv.insert(argv.begin(), program);
  const std::uint32_t child = wince::SpawnProcess(program, argv, std::string());
  if (child != 0) wince::ReleaseChild(child);
  if (UL::UserLogger* log = UL::UserLogger::Instance()) log->LogExecuteExternal(program, arguments);
  return child != 0;
}

bool CallDll::operator()(std::uint16_t, const Param& first, const Param& second, ButtonBase*, std::int16_t, Caller,
                         Completion&) const {
  ValueManager* store = ValueManager::Instance();
  if (!environment || !store) return false;
  std::string library, function;
  KPN::Utility::ExternalFunctionCall::SplitTarget(first.GetText(), library, function);
  try {
    KPN::Utility::ExternalFunctionCall call(
        environment->GetProjectDirectory(), *store, [](std::uint32_t tagId) { return std::to_string(tagId); }, library,
        function, second.GetText());
    return call.Execute();
  } catch (const std::exception& e) {
    SystemMessage::Error(std::string("External function call failed: ") + e.what(), SystemMessage::ActionContinue);
    return false;
  }
}

}  // namespace SF
