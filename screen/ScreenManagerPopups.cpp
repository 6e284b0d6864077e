// The pop-up stack of the screen manager: dialogs and keyboards over the
// current screen, opened, shown, closed and logged.
#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "controls/foundation/Control.h"
#include "controls/keyboards/Keyboard.h"
#include "controls/keyboards/KeyboardTargetAbs.h"
#include "controls/keyboards/PopupContainer.h"
#include "project/format/DisplayableValue.h"
#include "screen/ScreenManager.h"
#include "screen/ScreenManagerEnvironmentAbs.h"
#include "screen/resource/Manager.h"
#include "utility/Log.h"

namespace {

namespace Log = kq::Logger::Log;
const char kPopupChannel[] = "PopUp";

bool IsCancelCode(uint16_t code) { return code == 1051 || code == 1156; }
bool IsAcceptCode(uint16_t code) { return code == 1155 || code == 1167 || code == 1195; }

}  // namespace

using KPN::Controls::Keyboard;
using KPN::Controls::PopupContainer;
using KPN::Controls::ScreenContainer;

bool ScreenManager::IsPopupOpen(const ScreenContainer* popup) const {
  return std::find(m_popups.begin(), m_popups.end(), popup) != m_popups.end();
}

bool ScreenManager::IsOpenAsPopup(const KPN::Controls::ScreenContainerBuildAbs* object) const {
  return IsPopupOpen(dynamic_cast<const ScreenContainer*>(object));
}

Keyboard* ScreenManager::GetTopKeyboard() const {
  Popup* top = GetTopPopup();
  return top && top->IsKeyboard() ? dynamic_cast<Keyboard*>(top) : nullptr;
}

ScreenManager::Popup* ScreenManager::GetTopDialog() const {
  const std::size_t n = m_popups.size();
  if (n == 0) return nullptr;
  std::size_t at = n - 1;
  if (n > 1 && !m_popups[at]->IsDialog()) at = n - 2;
  return m_popups[at]->IsDialog() ? m_popups[at] : nullptr;
}

ScreenContainer* ScreenManager::TopOrCurrent() {
  if (!m_popups.empty()) return m_popups.back();
  return dynamic_cast<ScreenContainer*>(m_current);
}

void ScreenManager::ShowPopup(Popup* popup, bool framed) {
  if (m_transitionKind != 0 && m_environment.AreAnimationsOn()) {
    m_deferredPopups.emplace_back(popup, framed);
    return;
  }
  popup->SetInvisible(false);
  BringToFront(popup);
}

void ScreenManager::PrepareStackForPopup() {
  Popup* top = GetTopPopup();
  if (top && top->IsKeyboard() && top->ClosesOnOtherPopup()) CloseKeyboard(false, 1156, kNoScreen);
}

bool ScreenManager::RemovePopup(Popup* popup) {
  const auto found = std::find(m_popups.begin(), m_popups.end(), popup);
  if (found == m_popups.end()) return false;
  m_popups.erase(found);
  // Keyboards stay in the keyboard cache; they outlive the stack.
  if (!popup->OutlivesStack()) {
    RemoveObject(popup);
    delete popup;
  }
  if (ScreenContainer* current = dynamic_cast<ScreenContainer*>(m_current)) current->Refresh();
  return true;
}

void ScreenManager::OpenKeyboard(uint16_t keyboardId, uint8_t fixed, uint32_t alignment, uint8_t explicitPlacement,
                                 bool systemKeyboardCheck, uint8_t optionA, uint8_t optionB,
                                 KPN::Controls::KeyboardTargetAbs* target, DisplayableValue* valueFormat,
                                 uint32_t value1, Keyboard* existing, uint8_t keyboardOptionA,
                                 uint8_t keyboardOptionB, uint32_t value2) {
  (void)value1, (void)value2, (void)optionA, (void)optionB;
  if (keyboardId == kNoScreen) return;
  if (target) target->BeginEditing();
  bool fromCache = false;
  Keyboard* keyboard = existing;
  if (!keyboard) keyboard = m_resources.GetKeyboard(keyboardId, valueFormat, fromCache);
  if (!keyboard) {
    if (target) target->CancelEditing();
    return;
  }
  keyboard->SetNotSystemKeyboard(systemKeyboardCheck && !Keyboard::IsSystemKeyboardId(keyboardId));
  PrepareStackForPopup();
  if (!keyboard->ClosesOnOtherPopup())
    if (ScreenContainer* below = TopOrCurrent()) below->SuspendTagUpdates();
  CGUIRect fallback;
  keyboard->Attach(valueFormat, target, nullptr, fallback);
  keyboard->Place(fixed != 0, explicitPlacement != 0, uint8_t(alignment));
  keyboard->SetKeyboardOptions(keyboardOptionA, keyboardOptionB);
  ShowPopup(keyboard, keyboard->IsFramed());
  keyboard->OnOpened();
  m_popups.push_back(keyboard);
  keyboard->UpdateShown();
  m_environment.CommitTagSubscriptions();
  if (m_environment.IsValidScriptIndex(keyboard->GetEnterScript())) m_environment.RunEventScript(keyboard->GetEnterScript());
  if (fromCache) keyboard->ResetForReuse();
}

void ScreenManager::OpenKeyboardFromTable(bool fromTable, uint16_t indexOrId, KPN::Controls::KeyboardTargetAbs* target,
                                          uint32_t value1, uint32_t value2, bool flag) {
  (void)flag;
  KeyboardPlacement placement = m_environment.GetKeyboardPlacement(fromTable, indexOrId);
  if (placement.keyboardId == kNoScreen) return;
  DisplayableValue* value = target ? target->GetKeyboardValue() : nullptr;
  OpenKeyboard(placement.keyboardId, placement.fixed, placement.alignment, placement.explicitPlacement, true, 0, 0,
               target, value, value1, nullptr, 0, 0, value2);
}

void ScreenManager::OpenKeyboardForControl(bool fromTable, uint16_t indexOrId, KPN::Controls::KeyboardTargetAbs* control,
                                           uint32_t value1, uint32_t value2, uint8_t keyboardOptionA,
                                           uint8_t keyboardOptionB) {
  if (!control) return;
  KeyboardPlacement placement = m_environment.GetKeyboardPlacement(fromTable, indexOrId);
  if (placement.keyboardId == kNoScreen) return;
  OpenKeyboard(placement.keyboardId, placement.fixed, placement.alignment, placement.explicitPlacement, true, 0, 0,
               control, control->GetKeyboardValue(), value1, nullptr, keyboardOptionA, keyboardOptionB, value2);
}

void ScreenManager::SwitchKeyboard(uint16_t id) {
  Keyboard* top = GetTopKeyboard();
  if (id == kNoScreen || !top) return;
  if (m_resources.ReplaceKeyboard(id, *top)) {
    top->OnOpened();
    top->UpdateShown();
  }
}

void ScreenManager::CloseKeyboard(bool wait, uint16_t keyCode, uint16_t script) {
  Keyboard* keyboard = GetTopKeyboard();
  if (!keyboard || !keyboard->CanClose(wait)) return;
  if (script != kNoScreen && m_environment.IsValidScriptIndex(script)) m_environment.RunEventScript(script);
  if (m_environment.IsValidScriptIndex(keyboard->GetLeaveScript())) m_environment.RunEventScript(keyboard->GetLeaveScript());
  const bool transient = keyboard->ClosesOnOtherPopup();
  if (IsCancelCode(keyCode)) keyboard->Cancel();
  else if (IsAcceptCode(keyCode)) keyboard->Accept();
  // An accept that the keyboard refused (a value outside its limits,
  // replaced by the limit) leaves it open.
  if (keyboard->IsOpen() && IsAcceptCode(keyCode)) return;
  keyboard->OnClosing();
  keyboard->OnClosed();
  keyboard->Deactivate();
  keyboard->SetInvisible(true);
  m_environment.CommitTagSubscriptions();
  if (RemovePopup(keyboard) && !transient)
    if (ScreenContainer* below = TopOrCurrent()) below->ResumeTagUpdates();
  if (wait) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void ScreenManager::CloseTopDialog() {
  Popup* dialog = GetTopDialog();
  if (!dialog || m_closingDialogs.count(dialog->GetScreenNumber())) return;
  const uint16_t id = dialog->GetScreenNumber();
  m_closingDialogs.insert(id);
  if (m_environment.IsValidScriptIndex(dialog->GetLeaveScript())) m_environment.RunEventScript(dialog->GetLeaveScript());
  dialog->OnClosing();
  dialog->OnClosed();
  dialog->Deactivate();
  dialog->SetInvisible(true);
  m_environment.CommitTagSubscriptions();
  if (RemovePopup(dialog))
    if (ScreenContainer* below = TopOrCurrent()) below->ResumeTagUpdates();
  m_closingDialogs.erase(id);
}

void ScreenManager::CloseAllPopups() {
  while (!m_popups.empty()) {
    Popup* top = m_popups.back();
    const std::size_t before = m_popups.size();
    if (top->IsDialog())
      CloseTopDialog();
    else if (top->IsKeyboard())
      CloseKeyboard(false, 1156, kNoScreen);
    else
      break;
    // A pop-up that would not leave would be tried again for ever.
    if (m_popups.size() == before && !m_popups.empty() && m_popups.back() == top) break;
  }
}

void ScreenManager::LogPopupState() {
  if (!KPN::Utility::IsLogEnabled(Log::Test, kPopupChannel)) return;
  PopupState state;
  state.count = GetPopupCount();
  state.topId = m_popups.empty() ? 0 : m_popups.back()->GetScreenNumber();
  if (m_popupStateLogged && state == m_loggedPopupState) return;
  std::ostringstream line;
  line << "HS OFF | MS OFF | ";
  if (m_popups.empty()) line << "PU OFF | ";
  for (Popup* popup : m_popups) {
    line << (popup->IsDialog() ? "MD" : popup->IsKeyboard() ? "KB" : "") << " ON " << popup->GetName() << "("
         << popup->GetScreenNumber() << ") | ";
  }
  m_loggedPopupState = state;
  m_popupStateLogged = true;
  KPN_LOG(Log::Test, kPopupChannel) << line.str() << "\n";
}
