/*
 * Answers the screen manager and the screen loader by forwarding their questions to the project
 * facade or to process-wide objects such as the GUI runner, the script manager and the tag
 * subscriber. Those objects are looked up again on each call. Where the lookup may give null, as
 * with the runner and the input lock, a command then does nothing and a query returns an empty,
 * zero or fallback result. Pointers handed out here carry no ownership; the objects behind them
 * belong to the project or the process.
 */
#include "app/factory/ScreenEnvironmentOfProject.h"
#include "render/FunctionIds.h"

#include "controls/windows/SystemMessageViewModel.h"
#include "app/factory/ProcessSpecialFunctions.h"
#include "app/project/SysKeyText.h"

#include "script/ScriptManagerAbs.h"

#include "device/InactivityTimers.h"
#include "project/ProjectAbs.h"
#include "project/config/ConfigAbs.h"
#include "project/tables/ScreenTable.h"
#include "render/InputLock.h"
#include "render/RunnerGUIImpl.h"
#include "tags/module/ControlStatusOfService.h"
#include "tags/store/TagSubscriber.h"

namespace Factory {

namespace {

// Selects the one timer that SetScreenTimer changes; ResetInactivityTimers goes through ResetAll
// instead and needs no number.
const int kScreenTimer = 1;

// Folds two cases into one null: no holder, or a holder that gives no lock. LockInput and
// UnlockInput therefore need a single test, and without a lock both do nothing.
Ux::InputLock* TheInputLock() {
  Ux::InputLockHolder* holder = Ux::InputLockHolder::Instance();
  return holder ? holder->Get() : nullptr;
}

}  // namespace

uint32_t ScreenEnvironmentOfProject::GetDisplayWidth() const { return m_project.GetDisplayWidth(); }

uint32_t ScreenEnvironmentOfProject::GetDisplayHeight() const { return m_project.GetDisplayHeight(); }

Value* ScreenEnvironmentOfProject::FindSystemValue(uint32_t id) const { return m_project.FindSystemValue(id); }

// The local string is the buffer the facade's signature asks for. Returning by value keeps the
// result valid even where the call hands back a reference to that buffer. Keyboards take the same
// path, since GetKeyboardFilePath passes its id straight to this method.
std::string ScreenEnvironmentOfProject::GetScreenFilePath(uint16_t screenId) const {
  std::string path;
  return m_project.GetScreenFilePath(path, screenId);
}

// Count and offset are needed for the lookup only and are dropped. A screen whose lookup succeeds
// with count 0 is therefore present here, while GetPrefetchIndex answers false for it.
bool ScreenEnvironmentOfProject::HasScreen(uint16_t screenId) const {
  uint16_t count = 0;
  uint32_t offset = 0;
  return m_project.GetScreenTable().GetResourceList(screenId, count, offset);
}

// Works in two steps: the project maps the system image number to an image id, and the runner
// turns that id into a resource. Without a runner the result is 0.
ImageResource_t ScreenEnvironmentOfProject::GetSystemImage(uint16_t imageNumber) const {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  return runner ? runner->GetImage(m_project.GetSystemImageId(imageNumber), true) : 0;
}

void ScreenEnvironmentOfProject::SetScreenTimer(uint32_t milliseconds) {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  // The conditional covers a missing runner and a runner without timers in one test. The timeout
  // is handed on as a signed number, so callers must stay at or below 2147483647.
  if (InactivityTimers* timers = runner ? runner->GetInactivityTimers() : nullptr)
    timers->SetTimeout(static_cast<int32_t>(milliseconds), kScreenTimer);
}

void ScreenEnvironmentOfProject::ResetInactivityTimers() {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  if (InactivityTimers* timers = runner ? runner->GetInactivityTimers() : nullptr) timers->ResetAll();
}

bool ScreenEnvironmentOfProject::IsValidScriptIndex(uint16_t index) const {
  return ScriptManagerAbs::Installed().IsValidScriptIndex(index);
}

void ScreenEnvironmentOfProject::RunEventScript(uint16_t index) {
  ScriptManagerAbs::Installed().RunEventScript(index, false);
}

void ScreenEnvironmentOfProject::CommitTagSubscriptions() { TagSubscriber::Instance().Commit(); }

void ScreenEnvironmentOfProject::LockInput() {
  if (Ux::InputLock* lock = TheInputLock()) lock->Lock();
}

void ScreenEnvironmentOfProject::UnlockInput() {
  if (Ux::InputLock* lock = TheInputLock()) lock->Unlock();
}

std::string ScreenEnvironmentOfProject::GetPrefetchFilePath() const { return m_project.GetSpfFilePath(); }

bool ScreenEnvironmentOfProject::GetPrefetchIndex(uint16_t screenId, uint16_t& count, uint32_t& offset) const {
  // The lookup has to stand left of the count test, because it is what fills count. Callers may
  // rely on count and offset only when the result is true, which also promises at least one entry.
  return m_project.GetScreenTable().GetResourceList(screenId, count, offset) && count != 0;
}

// Copies the runner's text, so the result doesn't depend on how long the runner keeps its string.
// An unknown text and a missing runner both give an empty string, and callers can't tell them
// apart.
std::string ScreenEnvironmentOfProject::GetText(uint32_t textId) const {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  const std::string* text = runner ? runner->GetText(textId) : nullptr;
  return text ? *text : std::string();
}

const ConversionTable* ScreenEnvironmentOfProject::GetUnitConversionTable() const {
  return m_project.GetConversionTable();
}

int16_t ScreenEnvironmentOfProject::GetScreenCacheMaxCount() const {
  const ConfigAbs* config = m_project.GetConfiguration();
  // A negative count can't be a real maximum, so -1 tells the caller that the project has no
  // configuration.
  return config ? config->GetScreenCacheMaxCount() : -1;
}

uint32_t ScreenEnvironmentOfProject::GetMinimumFreeMemory() const {
  const ConfigAbs* config = m_project.GetConfiguration();
  // Without a configuration the reserve is 0x300000, which is 3145728.
  return config ? config->GetMinimumFreeMemory() : 0x300000;
}

}  // namespace Factory

namespace Factory {

// The caller gets a bare pointer out of a shared one, so it is valid only while another owner
// keeps the function table alive.
SF::SpecialFunctionsAbs* ScreenEnvironmentOfProject::GetSpecialFunctions() { return ProcessSpecialFunctions().get(); }

const FontStyleTable* ScreenEnvironmentOfProject::GetInputSettings() const {
  return &const_cast<ProjectAbs&>(m_project).GetFontStyleTable();
}

std::string ScreenEnvironmentOfProject::GetProjectText(uint32_t textId) const {
  return m_project.GetProjectText(textId);
}

Value* ScreenEnvironmentOfProject::GetLanguageValue() { return m_project.GetLanguageValue(); }

// Gives a key the very Value object that the project keeps, not a copy, so that the key follows
// each change made to it.
Value* ScreenEnvironmentOfProject::GetSharedValue(uint16_t functionId) {
  // The alarm list writes its three modes and its filter into these
  // values (hold selection, history, system history, filter); the
  // priority order and the user action log are kept in the facade's own
  // state values.
  switch (functionId) {
    // The digits in the getters' names don't follow the order of the cases: history is 1, system
    // history 2 and hold selection 3. Exchanging two of them would still compile, but keys would
    // show another mode's state.
    case SF::Ids::AlarmChangeAutoScroll: return m_project.GetAlarmListValue3();
    case SF::Ids::AlarmSetPriorityOrder: return m_project.GetAlarmPriorityValue();
    case SF::Ids::AlarmShowHistory: return m_project.GetAlarmListValue1();
    case SF::Ids::AlarmShowSysHistory: return m_project.GetAlarmListValue2();
    case SF::Ids::AlarmListFilterToggle: return m_project.GetAlarmListStateValue();
    case SF::Ids::StartStopLog: return m_project.GetUserLoggerValue();
    // Null means that the function has no shared state to show.
    default: return nullptr;
  }
}

StartupService* ScreenEnvironmentOfProject::GetStartupService() { return &m_project.GetStartupService(); }

std::string ScreenEnvironmentOfProject::GetKeyText(uint16_t keyId, uint32_t character) const {
  std::string text;
  return KPN::SysKeyText::GetKeyText(text, keyId, character);
}

// The PLC reads the screen now shown in status word 1 of every communication.
void ScreenEnvironmentOfProject::OnScreenChanged(uint16_t screenId) {
  // The message view is told first and in every case; the status word is written only if the tag
  // module has a control status service.
  SystemMessage::ViewModel::Instance().OnScreenChanged();
  if (Tag::CS::ServiceAbs* status = Tag::ControlStatusServiceOf(m_project.GetTagModule()))
    status->SetStatusWord1(screenId);
}

}  // namespace Factory

namespace Factory {

KPN::Utility::GuiRequestList* ScreenEnvironmentOfProject::GetGuiRequests() const {
  return m_project.GetGuiRequestList();
}

}  // namespace Factory
