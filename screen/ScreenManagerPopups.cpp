// The pop-up stack of the screen manager: dialogs and keyboards over the
// current screen, opened, shown, closed and logged.
#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "controls/buttons/Button.h"
#include "controls/foundation/Control.h"
#include "controls/foundation/ControlRecord.h"
#include "controls/foundation/Layer.h"
#include "controls/keyboards/Keyboard.h"
#include "controls/keyboards/KeyboardTargetAbs.h"
#include "controls/keyboards/ValueKeyboardTarget.h"
#include "controls/keyboards/PopupContainer.h"
#include "controls/keyboards/PopupOverlays.h"
#include "controls/windows/HelpScreen.h"
#include "project/format/DisplayableValue.h"
#include "screen/ScreenManager.h"
#include "screen/ScreenManagerEnvironmentAbs.h"
#include "render/DrawRenderer.h"
#include "screen/items/ItemSupport.h"
#include "screen/items/ScreenActions.h"
#include "screen/resource/Manager.h"
#include "utility/Log.h"
#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGUIAnimationMove.h"

namespace {

namespace Log = kq::Logger::Log;
const char kPopupChannel[] = "PopUp";
// The screen kind of help screens.
const int32_t kHelpScreenKind = 33;

// Codes that make CloseKeyboard end the editing through Cancel. PrepareStackForPopup and
// CloseAllPopups pass 1156, so a keyboard they push aside takes this path and not that of Accept.
bool IsCancelCode(uint16_t code) { return code == 1051 || code == 1156; }
// These codes count twice in CloseKeyboard: they choose Accept, and they let a keyboard that is
// still open afterwards stay on the stack. A code in neither list closes the keyboard without
// Accept or Cancel.
bool IsAcceptCode(uint16_t code) { return code == 1155 || code == 1167 || code == 1195; }

}  // namespace

using KPN::Controls::Keyboard;
using KPN::Controls::PopupContainer;
using KPN::Controls::ScreenContainer;

ScreenManager::Screen* ScreenManager::LoadScreenFile(const std::string& path, uint16_t id, int32_t expectedKind) {
  return m_resources.LoadScreenFile(path, id, expectedKind);
}

// Compares pointers with the stack's entries, so the answer turns false as soon as RemovePopup has
// erased the entry. ShowDeferredPopups relies on this to skip pop-ups closed while they waited.
bool ScreenManager::IsPopupOpen(const ScreenContainer* popup) const {
  return std::find(m_popups.begin(), m_popups.end(), popup) != m_popups.end();
}

// An object that is no ScreenContainer casts to null. Null is never pushed on the stack, so the
// answer is then false.
bool ScreenManager::IsOpenAsPopup(const KPN::Controls::ScreenContainerBuildAbs* object) const {
  return IsPopupOpen(dynamic_cast<const ScreenContainer*>(object));
}

Keyboard* ScreenManager::GetTopKeyboard() const {
  Popup* top = GetTopPopup();
  return top && top->IsKeyboard() ? dynamic_cast<Keyboard*>(top) : nullptr;
}

// Looks at the top entry and at most one below it, so that a dialog is still found under its
// keyboard. With [dialog, keyboard] it returns the dialog; with [dialog, keyboard, keyboard] it
// returns null, as it does for an empty stack.
ScreenManager::Popup* ScreenManager::GetTopDialog() const {
  const std::size_t n = m_popups.size();
  if (n == 0) return nullptr;
  std::size_t at = n - 1;
  if (n > 1 && !m_popups[at]->IsDialog()) at = n - 2;
  return m_popups[at]->IsDialog() ? m_popups[at] : nullptr;
}

// Null when no pop-up is open and the current screen is missing or is no ScreenContainer, so
// callers have to check the result.
ScreenContainer* ScreenManager::TopOrCurrent() {
  if (!m_popups.empty()) return m_popups.back();
  return dynamic_cast<ScreenContainer*>(m_current);
}

// One frame serves all pop-ups and is built on first use. Code that only wants to hide it tests
// m_popupFrame directly, so that no frame is created just to be hidden.
KPN::Controls::PopupFrame& ScreenManager::Frame() {
  if (!m_popupFrame) m_popupFrame = std::make_shared<KPN::Controls::PopupFrame>(this);
  return *m_popupFrame;
}

// Called after a pop-up has left the stack: the shared frame may still stand around the closed
// one's anchor and has to move to the new top or vanish. The pop-up is raised after the frame so
// that it lies above it.
void ScreenManager::ShowFrameOfTop() {
  Popup* top = GetTopPopup();
  if (top && top->IsFramed()) {
    Frame().Show(top->GetAnchorRect());
    BringToFront(top);
  } else if (m_popupFrame) {
    m_popupFrame->Hide();
  }
}

void ScreenManager::UpdateModalShade() {
  // The shade lies under the topmost dialog, with a hole where the control
  // that opened it stands; what lies above that dialog stays above it.
  std::size_t at = m_popups.size();
  while (at > 0 && !m_popups[at - 1]->IsDialog()) --at;
  if (at == 0) {
    if (m_modalShade) m_modalShade->Hide();
    return;
  }
  if (!m_modalShade) m_modalShade = std::make_shared<KPN::Controls::ModalShade>(this, GetWidth(), GetHeight());
  m_modalShade->Show(m_popups[at - 1]->GetAnchorRect());
  // The order of these calls is the stacking order: shade, frame, the dialog with the pop-ups
  // above it, and the help screen last. Raising the shade without repeating the rest would leave
  // it covering them.
  if (m_popupFrame && !m_popupFrame->IsInvisible()) BringToFront(m_popupFrame.get());
  for (std::size_t i = at - 1; i < m_popups.size(); ++i) BringToFront(m_popups[i]);
  if (m_helpScreen) BringToFront(m_helpScreen->GetComposite());
}

void ScreenManager::ShowPopup(Popup* popup, bool framed) {
  // While a screen transition runs, the pop-up is only noted here and keeps its invisible state.
  // The opening method still pushes it on the stack, which is what lets ShowDeferredPopups find it
  // open later.
  if (m_transitionKind != 0 && m_environment.AreAnimationsOn()) {
    m_deferredPopups.emplace_back(popup, framed);
    return;
  }
  if (framed) Frame().Show(popup->GetAnchorRect());
  popup->SetInvisible(false);
  BringToFront(popup);
  if (popup->IsDialog()) UpdateModalShade();
}

void ScreenManager::ShowDeferredPopups() {
  std::vector<std::pair<Popup*, bool>> deferred;
  // The list is emptied before the loop because ShowPopup can defer an entry again. It then
  // appends to the member and not to the vector being walked, which would invalidate the
  // iteration.
  deferred.swap(m_deferredPopups);
  for (const auto& entry : deferred)
    if (IsPopupOpen(entry.first)) ShowPopup(entry.first, entry.second);
}

// Has to run before the new pop-up is pushed, because it acts on the present top. A keyboard that
// gives way to other pop-ups is cancelled and leaves the stack; any other framed pop-up stays open
// and only gives up the shared frame.
void ScreenManager::PrepareStackForPopup() {
  Popup* top = GetTopPopup();
  if (top && top->IsKeyboard() && top->ClosesOnOtherPopup())
    CloseKeyboard(false, 1156, kNoScreen);
  else if (top && top->IsFramed() && m_popupFrame)
    m_popupFrame->Hide();
}

// Takes the pop-up off the stack before it can be deleted, so no entry points to a dead object. A
// pop-up that does not outlive the stack is gone on return: callers must not use the pointer
// afterwards. Returns false, with nothing changed, for one that is not on the stack.
bool ScreenManager::RemovePopup(Popup* popup) {
  const auto found = std::find(m_popups.begin(), m_popups.end(), popup);
  if (found == m_popups.end()) return false;
  m_popups.erase(found);
  // The guard belongs to the stack as a whole, not to a single pop-up: the first one opened
  // creates it and the last one removed releases it.
  if (m_popups.empty()) m_popupGuard.reset();
  if (CGUI* gui = CGUI::Instance()) gui->UnregisterPopup(popup);
  // Keyboards stay in the keyboard cache; they outlive the stack.
  if (!popup->OutlivesStack()) {
    RemoveObject(popup);
    delete popup;
  }
  if (ScreenContainer* current = dynamic_cast<ScreenContainer*>(m_current)) current->Refresh();
  return true;
}

void ScreenManager::OpenPopupScreen(KPN::Controls::Control* owner, uint16_t id, uint32_t alignment, uint8_t fixed,
                                    uint8_t explicitPlacement, bool framed, bool replace, uint16_t x, uint16_t y,
                                    uint16_t option) {
  if (id == kNoScreen) return;
  Popup* top = GetTopDialog();
  // Replacing a dialog by itself does nothing: if screen 12 is the top dialog and 12 is requested
  // with replace, it stays as it is and no script runs.
  if (replace && top && top->GetScreenNumber() == id) return;
  // Loaded before the old dialog is closed, so a screen that cannot be loaded leaves the old one
  // open.
  Popup* dialog = m_resources.LoadPopup(id, this);
  if (!dialog) return;
  if (replace && top) {
    // Read before CloseTopDialog, which can delete the old dialog. The replacement inherits the
    // control, whose state goes to 0 with the closing and back to 1 below.
    if (!owner) owner = top->GetAttachedControl();
    CloseTopDialog();
  }
  if (owner) {
    dialog->SetAttachedControl(owner);
    owner->SetState(1);
  }
  // The control that opened the dialog: a framed dialog's frame goes
  // around it and the shade leaves it uncovered.
  CGUIObject* ownerObject = owner ? owner->GetKitObject() : nullptr;
  // Without an owner, or with one that has no kit object, the anchor is a default rectangle.
  dialog->SetAnchorRect(ownerObject ? ownerObject->GetAbsRect() : CGUIRect());
  dialog->SetFramed(framed);
  dialog->Place(fixed != 0, explicitPlacement != 0, uint8_t(alignment));
  // Both coordinates 0 mean that the position from Place is kept; if either is set, both are used,
  // so x 0 and y 50 puts the dialog at the left edge. The shift turns pixels into the kit's 16.16
  // format: 100 becomes 6553600.
  if (x != 0 || y != 0) dialog->SetRelXYPos(eC_Value(uint32_t(x) << 16), eC_Value(uint32_t(y) << 16));
  dialog->SetHelpScreenId(option);
  PrepareStackForPopup();
  // The screen under a pop-up goes on following its tags: an operator
  // reads the plant's values around the pop-up while it is open.
  if (!m_popupGuard) m_popupGuard.reset(new PopupGuard);
  ShowPopup(dialog, framed);
  dialog->OnOpened();
  m_popups.push_back(dialog);
  // On the stack now: the shade goes under it (unless it waits for the
  // end of a transition).
  if (!dialog->IsInvisible()) UpdateModalShade();
  dialog->UpdateShown();
  m_environment.CommitTagSubscriptions();
  if (CGUI* gui = CGUI::Instance()) gui->RegisterPopup(dialog);
  // The enter script comes last, when the dialog is on the stack and its subscriptions are
  // committed, so that a script which opens or closes pop-ups meets a complete stack. It may close
  // this very dialog and so delete it: nothing after this point may use the pointer.
  if (m_environment.IsValidScriptIndex(dialog->GetEnterScript()))
    m_environment.RunEventScript(dialog->GetEnterScript());
}

void ScreenManager::OpenKeyboard(uint16_t keyboardId, uint8_t fixed, uint32_t alignment, uint8_t explicitPlacement,
                                 bool systemKeyboardCheck, uint8_t optionA, uint8_t optionB,
                                 KPN::Controls::KeyboardTargetAbs* target, DisplayableValue* valueFormat,
                                 uint32_t value1, Keyboard* existing, uint8_t keyboardOptionA, uint8_t keyboardOptionB,
                                 uint32_t value2, std::unique_ptr<KPN::Controls::DialogBase> list) {
  (void)value1, (void)value2, (void)optionA, (void)optionB;
  if (keyboardId == kNoScreen) return;
  // Editing begins before the keyboard is looked up, so the failure path below has to take it back
  // with CancelEditing; otherwise the target would stay in editing with no keyboard to end it.
  if (target) target->BeginEditing();
  bool fromCache = false;
  Keyboard* keyboard = existing;
  // Only this lookup can set fromCache. A keyboard handed in by the caller leaves it false and is
  // therefore not reset at the end.
  if (!keyboard) keyboard = m_resources.GetKeyboard(keyboardId, valueFormat, fromCache);
  if (!keyboard) {
    if (target) target->CancelEditing();
    return;
  }
  keyboard->SetNotSystemKeyboard(systemKeyboardCheck && !Keyboard::IsSystemKeyboardId(keyboardId));
  // Done only once a keyboard is at hand: a failed lookup leaves the pop-up that is on top
  // untouched.
  PrepareStackForPopup();
  // The values under the keyboard keep following the PLC: the keyboard
  // edits a copy of its value, not the control it was opened for.
  CGUIRect fallback;
  keyboard->Attach(valueFormat, target, nullptr, fallback);
  keyboard->Place(fixed != 0, explicitPlacement != 0, uint8_t(alignment));
  keyboard->SetKeyboardOptions(keyboardOptionA, keyboardOptionB);
  keyboard->SetPickList(std::move(list));
  if (!m_popupGuard) m_popupGuard.reset(new PopupGuard);
  ShowPopup(keyboard, keyboard->IsFramed());
  keyboard->OnOpened();
  m_popups.push_back(keyboard);
  keyboard->UpdateShown();
  m_environment.CommitTagSubscriptions();
  // A keyboard without width or height still goes on the stack and is closed like the others, but
  // it is not registered with the kit as a pop-up.
  if (keyboard->GetWidth() != 0 && keyboard->GetHeight() != 0)
    if (CGUI* gui = CGUI::Instance()) gui->RegisterPopup(keyboard);
  if (m_environment.IsValidScriptIndex(keyboard->GetEnterScript()))
    m_environment.RunEventScript(keyboard->GetEnterScript());
  if (fromCache) keyboard->ResetForReuse();
}

// Resolves the keyboard and its placement through the environment, then opens it. The target may
// be null, and the keyboard then gets no value format. A table entry without a keyboard ends the
// call before any editing begins.
void ScreenManager::OpenKeyboardFromTable(bool fromTable, uint16_t indexOrId, KPN::Controls::KeyboardTargetAbs* target,
                                          uint32_t value1, uint32_t value2, bool flag) {
  (void)flag;
  KeyboardPlacement placement = m_environment.GetKeyboardPlacement(fromTable, indexOrId);
  if (placement.keyboardId == kNoScreen) return;
  DisplayableValue* value = target ? target->GetKeyboardValue() : nullptr;
  OpenKeyboard(placement.keyboardId, placement.fixed, placement.alignment, placement.explicitPlacement, true, 0, 0,
               target, value, value1, nullptr, 0, 0, value2);
}

// Differs from OpenKeyboardFromTable in that it needs a control and passes on the keyboard options
// and the pick list. The list is moved, so the caller no longer has it after the call reaches
// OpenKeyboard.
void ScreenManager::OpenKeyboardForControl(bool fromTable, uint16_t indexOrId,
                                           KPN::Controls::KeyboardTargetAbs* control, uint32_t value1, uint32_t value2,
                                           uint8_t keyboardOptionA, uint8_t keyboardOptionB,
                                           std::unique_ptr<KPN::Controls::DialogBase> list) {
  if (!control) return;
  KeyboardPlacement placement = m_environment.GetKeyboardPlacement(fromTable, indexOrId);
  if (placement.keyboardId == kNoScreen) return;
  OpenKeyboard(placement.keyboardId, placement.fixed, placement.alignment, placement.explicitPlacement, true, 0, 0,
               control, control->GetKeyboardValue(), value1, nullptr, keyboardOptionA, keyboardOptionB, value2,
               std::move(list));
}

void ScreenManager::OpenListPopup(uint16_t screenId, const CGUIRect* anchor, Value* value,
                                  std::unique_ptr<KPN::Controls::DialogBase> model, uint8_t kind, uint8_t column) {
  if (screenId == kNoScreen || !value) return;
  // The target is made here because a plain value has no control that could act as one. This
  // method owns it until a keyboard adopts it; the raw pointer is kept to recognise that keyboard
  // afterwards.
  std::unique_ptr<KPN::Controls::ValueKeyboardTarget> target(new KPN::Controls::ValueKeyboardTarget(value, anchor));
  KPN::Controls::ValueKeyboardTarget* editing = target.get();
  // The entry count has to be read here, since the next call moves the model away.
  KPN_LOG(Log::Info, kPopupChannel) << "List popup " << screenId << " requested: kind " << int(kind) << " column "
                                    << int(column) << " entries " << (model ? model->GetEntryCount() : 0) << "\n";
  OpenKeyboardForControl(false, screenId, editing, 0, 0, kind, column, std::move(model));
  // The keyboard keeps the target it edits until its editing ends.
  if (Keyboard* top = GetTopKeyboard())
    if (top->GetTarget() == editing) top->AdoptTarget(std::move(target));
}

// The keyboard object stays the same and keeps its place on the stack; only its contents are
// exchanged. So nothing is pushed, registered or closed here, and a failed replacement skips the
// opening steps.
void ScreenManager::SwitchKeyboard(uint16_t id) {
  Keyboard* top = GetTopKeyboard();
  if (id == kNoScreen || !top) return;
  if (m_resources.ReplaceKeyboard(id, *top)) {
    top->OnOpened();
    top->UpdateShown();
  }
}

// Runs the scripts first, then Accept or Cancel, then takes the keyboard down. The caller's script
// precedes the keyboard's own leave script. With wait set, the calling thread also sleeps for 100
// ms at the end.
void ScreenManager::CloseKeyboard(bool wait, uint16_t keyCode, uint16_t script) {
  Keyboard* keyboard = GetTopKeyboard();
  if (!keyboard || !keyboard->CanClose(wait)) return;
  if (script != kNoScreen && m_environment.IsValidScriptIndex(script)) m_environment.RunEventScript(script);
  if (m_environment.IsValidScriptIndex(keyboard->GetLeaveScript()))
    m_environment.RunEventScript(keyboard->GetLeaveScript());
  if (IsCancelCode(keyCode))
    keyboard->Cancel();
  else if (IsAcceptCode(keyCode))
    keyboard->Accept();
  // An accept that the keyboard refused (a value outside its limits,
  // replaced by the limit) leaves it open.
  if (keyboard->IsOpen() && IsAcceptCode(keyCode)) return;
  if (keyboard->IsFramed() && m_popupFrame) m_popupFrame->Hide();
  // Any other code ends the editing without a write, so that no closed
  // keyboard keeps its target.
  keyboard->EndPopup(true, false);
  keyboard->OnClosing();
  keyboard->OnClosed();
  keyboard->Deactivate();
  keyboard->SetInvisible(true);
  m_environment.CommitTagSubscriptions();
  RemovePopup(keyboard);
  // Frame and shade are worked out from the stack, so both calls have to follow RemovePopup;
  // earlier they would still find the closed keyboard on top.
  ShowFrameOfTop();
  UpdateModalShade();
  // A keyboard that lay under the closed one (a user dialog under the
  // keyboard of one of its fields) takes the typed keys again.
  if (Keyboard* below = GetTopKeyboard()) below->RequestFocus();
  if (wait) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void ScreenManager::CloseTopDialog() {
  Popup* dialog = GetTopDialog();
  // The leave script runs while the dialog is still on the stack and may ask to close it again.
  // The screen number in m_closingDialogs makes that inner call return at once, so the dialog is
  // not taken down twice.
  if (!dialog || m_closingDialogs.count(dialog->GetScreenNumber())) return;
  // Copied because the dialog can be deleted by RemovePopup, while the number is still needed to
  // clear the entry at the end.
  const uint16_t id = dialog->GetScreenNumber();
  m_closingDialogs.insert(id);
  if (dialog->IsFramed() && m_popupFrame) m_popupFrame->Hide();
  if (m_environment.IsValidScriptIndex(dialog->GetLeaveScript()))
    m_environment.RunEventScript(dialog->GetLeaveScript());
  dialog->OnClosing();
  dialog->OnClosed();
  dialog->Deactivate();
  dialog->SetInvisible(true);
  // Takes back the state 1 that OpenPopupScreen gave the control. It has to happen before
  // RemovePopup, as the dialog is what knows its control.
  if (KPN::Controls::Control* owner = dialog->GetAttachedControl()) owner->SetState(0);
  m_environment.CommitTagSubscriptions();
  RemovePopup(dialog);
  ShowFrameOfTop();
  UpdateModalShade();
  m_closingDialogs.erase(id);
}

// Closes from the top down: for [dialog, keyboard] the keyboard is cancelled first, then the
// dialog. Leave scripts run as in a single closing. The help screen is not on this stack and stays
// open.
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

// The project's entry for the index goes first; without one, the current screen's own help screen
// is taken. If neither gives an id, nothing happens and a help screen that is already open stays.
void ScreenManager::ShowHelpScreen(uint16_t screenIndex, uint32_t ownerId) {
  uint16_t id = m_environment.GetHelpScreenOf(screenIndex);
  if (id == kNoScreen)
    if (ScreenContainer* active = dynamic_cast<ScreenContainer*>(m_current)) id = active->GetHelpScreenId();
  if (id == kNoScreen) return;
  m_helpIndex = screenIndex;
  LoadHelpScreen(id, ownerId);
}

void ScreenManager::ShowHelpScreenById(uint16_t id, uint32_t ownerId) {
  // An owner of 0 is turned away, because 0 is what m_helpOwner holds after a help screen has been
  // closed.
  if (id == kNoScreen || ownerId == 0) return;
  LoadHelpScreen(id, ownerId);
}

namespace {

// A help control without information (its message has been raised) shows
// nothing, and nothing on it closes the help: the pop-up is not kept.
bool HasEmptyHelpControl(CGUICompositeObject& screen) {
  // Only direct children of the screen are examined; a help control nested deeper is not found.
  for (unsigned i = 0; i < screen.GetNumberOfChildren(); ++i)
    if (const auto* help = dynamic_cast<const KPN::Controls::HelpScreen*>(screen.GetChild(i)))
      if (help->IsInvalid()) return true;
  return false;
}

}  // namespace

// One help screen is open at a time. It is held in m_helpScreen and not on the pop-up stack. The
// former one is closed before the load, so a load that fails leaves none open, and the guard is
// then released again.
void ScreenManager::LoadHelpScreen(uint16_t id, uint32_t ownerId) {
  CloseHelpScreen();
  // The help screen lies over the screen's media, its own video plays.
  m_helpGuard.reset(new VideoGuard);
  m_helpScreen = m_resources.LoadScreenWithParent(id, this, kHelpScreenKind);
  if (m_helpScreen && HasEmptyHelpControl(*m_helpScreen->GetComposite())) {
    RemoveObject(m_helpScreen->GetComposite());
    delete m_helpScreen;
    m_helpScreen = nullptr;
  }
  if (m_helpScreen) {
    m_helpOwner = ownerId;
    CGUICompositeObject* composite = m_helpScreen->GetComposite();
    composite->SetInvisible(false);
    BringToFront(composite);
    if (ScreenContainer* help = dynamic_cast<ScreenContainer*>(m_helpScreen)) help->UpdateShown();
    if (CGUI* gui = CGUI::Instance()) gui->RegisterPopup(composite);
  } else {
    m_helpGuard.reset();
  }
  m_environment.CommitTagSubscriptions();
}

void ScreenManager::CloseHelpScreen() {
  if (!m_helpScreen) return;
  Screen* help = m_helpScreen;
  // Cleared before the leave script runs: a script that closes the help again then returns at the
  // first line, where it would otherwise delete the screen a second time. The local pointer
  // carries the screen through the rest.
  m_helpScreen = nullptr;
  if (ScreenContainer* container = dynamic_cast<ScreenContainer*>(help))
    if (m_environment.IsValidScriptIndex(container->GetLeaveScript()))
      m_environment.RunEventScript(container->GetLeaveScript());
  if (CGUI* gui = CGUI::Instance()) gui->UnregisterPopup(help->GetComposite());
  RemoveObject(help->GetComposite());
  delete help;
  m_helpOwner = 0;
  m_helpGuard.reset();
  m_environment.CommitTagSubscriptions();
}

// Writes one line for each change of state and nothing while it stays the same. With a dialog 12
// under a keyboard 30 the line reads HS OFF | MS OFF | MD ON name(12) | KB ON name(30) |, the
// stack from bottom to top.
void ScreenManager::LogPopupState() {
  // A slide-in screen on its way is reported where it stops.
  if (m_slideAnimating || !KPN::Utility::IsLogEnabled(Log::Test, kPopupChannel)) return;
  PopupState state;
  state.count = GetPopupCount();
  state.topId = m_popups.empty() ? 0 : m_popups.back()->GetScreenNumber();
  state.helpId = m_helpScreen ? m_helpScreen->GetScreenId() : 0;
  Screen* slide = GetSlideInScreen();
  state.slideId = slide ? slide->GetScreenId() : 0;
  // The flag makes the first call write its line even if the state equals the initial value of the
  // remembered one.
  if (m_popupStateLogged && state == m_loggedPopupState) return;
  std::ostringstream line;
  if (ScreenContainer* help = dynamic_cast<ScreenContainer*>(m_helpScreen))
    line << "HS ON " << help->GetName() << "(" << state.helpId << ") | ";
  else if (m_helpScreen)
    line << "HS ON (" << state.helpId << ") | ";
  else
    line << "HS OFF | ";
  if (ScreenContainer* shown = dynamic_cast<ScreenContainer*>(slide))
    line << "MS ON " << shown->GetName() << "(" << state.slideId << ") | ";
  else if (slide)
    line << "MS ON (" << state.slideId << ") | ";
  else
    line << "MS OFF | ";
  if (m_popups.empty()) line << "PU OFF | ";
  for (Popup* popup : m_popups) {
    line << (popup->IsDialog()     ? "MD"
             : popup->IsKeyboard() ? "KB"
                                   : "")
         << " ON " << popup->GetName() << "(" << popup->GetScreenNumber() << ") | ";
  }
  m_loggedPopupState = state;
  m_popupStateLogged = true;
  KPN_LOG(Log::Test, kPopupChannel) << line.str() << "\n";
}

namespace {

// Half-transparent black over the screen under a dimming slide-in screen.
class ShadeLayer : public KPN::Controls::Layer {
 public:
  explicit ShadeLayer(KPN::Controls::Control* owner) : Layer(owner, nullptr, KindBackground) {}
  bool Draw() override {
    const KPN::Controls::Control* owner = GetOwner();
    if (!owner || !owner->GetKitObject()) return false;
    // Read at each drawing, so the shade follows the touch area when that moves along with the
    // covered screen.
    const CGUIRect r = owner->GetKitObject()->GetAbsRect();
    DrawRenderer::FillRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), kShade);
    return true;
  }
  bool IsTransparent() const override { return true; }
  static const GUIColor_t kShade = 0x80000000u;
};

// Overlay slides in over the screen from the left, right, top or bottom,
// otherwise it pushes from there; other directions keep the kind given.
// Where a slide-in screen of the kind stands before it enters and after it
// leaves: just beyond the edge it enters from.
void SlideOutPosition(int32_t kind, const CGUIObject& covered, const CGUIObject& screen, eC_Value& x, eC_Value& y) {
  // Only the axis of the movement is written, so callers fill x and y with the present position
  // first. For a screen 300 wide over one 800 wide, entering from the left gives x -300 and from
  // the right x 800.
  switch (kind) {
    case kSlideInFromLeft:
    case kPushFromLeft: x = -screen.GetWidth(); break;
    case kSlideInFromRight:
    case kPushFromRight: x = covered.GetWidth(); break;
    case kSlideInFromTop:
    case kPushFromTop: y = -screen.GetHeight(); break;
    case kSlideInFromBottom:
    case kPushFromBottom: y = covered.GetHeight(); break;
    default: break;
  }
}

const uint32_t kSlideInMs = 300;

int32_t SlideInKind(uint8_t direction, bool overlay, int32_t current) {
  static const int32_t kOverlay[] = {kSlideInFromLeft, kSlideInFromRight, kSlideInFromTop, kSlideInFromBottom};
  static const int32_t kPush[] = {kPushFromLeft, kPushFromRight, kPushFromTop, kPushFromBottom};
  // Directions 0 to 3 stand for left, right, top and bottom, in the order of both tables.
  // Direction 1 without overlay gives kPushFromRight; 4 and above would read past the tables and
  // return the given kind.
  if (direction > 3) return current;
  return overlay ? kOverlay[direction] : kPush[direction];
}

}  // namespace

void ScreenManager::ShowSlideInScreenById(uint16_t id, uint8_t direction, bool overlay, bool dim,
                                          KPN::Controls::Control* owner) {
  if (id == kNoScreen || !m_current) return;
  Screen* screen = m_resources.LoadScreenWithParent(id, m_current->GetComposite());
  if (!screen) return;
  // Hidden until ShowSlideInScreen has prepared it, so that it does not appear at its loaded
  // position first.
  screen->GetComposite()->SetInvisible(true);
  ShowSlideInScreen(screen, direction, overlay, dim, owner);
  // Can only be set after the call, which starts m_slideIn afresh. The mark makes
  // CompleteSlideInHide delete the screen; a screen passed in by a caller is merely hidden there.
  if (m_slideIn.screen == screen) m_slideIn.ownedHere = true;
}

void ScreenManager::ShowSlideInScreen(Screen* screen, uint8_t direction, bool overlay, bool dim,
                                      KPN::Controls::Control* owner) {
  if (!screen || !m_current) return;
  // Ends a movement still under way, including a hide that has not completed. Then the former
  // slide-in screen goes without animation and the pop-ups are closed, so the new one starts from
  // an undivided current screen.
  FinishSlideMove();
  if (m_slideIn.shown) HideSlideInScreen(false);
  CloseAllPopups();
  CGUICompositeObject* composite = screen->GetComposite();
  CGUICompositeObject* covered = m_current->GetComposite();
  composite->SetInvisible(false);
  ScreenContainer* container = dynamic_cast<ScreenContainer*>(screen);
  if (container) {
    container->SetShowFlag(true);
    container->ActivateControls();
    container->RefreshValues();
  }
  m_environment.CommitTagSubscriptions();
  const int32_t kind = SlideInKind(direction, overlay, m_transitionKind);

  // The touch area behind the slide-in screen, as large as the screen it
  // covers: a touch beside the slide-in screen hides it.
  const KPN::Controls::ControlRecord record(
      {0, 0, int16_t(covered->GetWidth() >> 16), int16_t(covered->GetHeight() >> 16)}, 0, 1);
  // The button covers the whole current screen. Its record takes whole pixels, hence the shift by
  // 16 above: a width of 800 << 16 becomes 800. HideSlideInScreen removes and deletes it.
  auto* area = new KPN::Controls::Button(dynamic_cast<ScreenContainer*>(m_current), record.Data(), nullptr,
                                         KPN::DeSer::FrameSettingsOf(*m_current));
  area->SetReleaseAction(new KPN::Controls::HideSlideInAction);
  if (dim) area->AddLayer(new ShadeLayer(area));
  covered->AddObject(area);
  // The slide-in screen stops at the edge it enters from, above the area.
  const eC_Value w = composite->GetWidth(), h = composite->GetHeight();
  // Sets the resting place along one axis and leaves the other as loaded. A screen 300 wide on one
  // 800 wide rests at x 0 from the left and at x 500 from the right.
  switch (kind) {
    case kSlideInFromLeft:
    case kPushFromLeft: composite->SetRelXPos(0); break;
    case kSlideInFromRight:
    case kPushFromRight: composite->SetRelXPos(covered->GetWidth() - w); break;
    case kSlideInFromTop:
    case kPushFromTop: composite->SetRelYPos(0); break;
    case kSlideInFromBottom:
    case kPushFromBottom: composite->SetRelYPos(covered->GetHeight() - h); break;
    default: break;
  }
  if (composite->GetParent() != covered) covered->AddObject(composite);
  // The touch area was added just before; without this call it could lie over the slide-in screen
  // and take its touches.
  covered->BringToFront(composite);

  // Relies on the numeric order of the kinds: the push kinds have to lie between kPushFromRight
  // and kPushFromTop, and any other kind given a value in that range would be treated as a push.
  const bool push = kind >= kPushFromRight && kind <= kPushFromTop;
  // Reset as a whole, so that no container, covered position or ownership mark of an earlier
  // slide-in screen carries over.
  m_slideIn = SlideIn();
  m_slideIn.screen = screen;
  m_slideIn.covered = m_current;
  m_slideIn.kind = kind;
  m_slideIn.dimming = area;
  m_slideIn.owner = owner;
  m_slideIn.shown = true;
  m_slideIn.dimmed = dim;
  if (owner) owner->SetState(1);
  if (push) {
    // The screen below moves out by as much as the slide-in screen moves in.
    BuildPushContainer(m_slideIn);
    eC_Value startX, startY, endX, endY;
    PushPositions(m_slideIn, startX, startY, endX, endY);
    if (m_environment.AreAnimationsOn()) {
      m_slideIn.push->SetRelXYPos(startX, startY);
      StartSlideMove(m_slideIn.push, endX, endY);
    } else {
      m_slideIn.push->SetRelXYPos(endX, endY);
    }
  } else if (m_environment.AreAnimationsOn()) {
    // From beyond its edge to where it stops.
    const eC_Value toX = composite->GetRelXPos(), toY = composite->GetRelYPos();
    // Starts equal to the resting place, as SlideOutPosition changes one axis at most. For a kind
    // it does not know, start and end are the same and the screen does not travel.
    eC_Value fromX = toX, fromY = toY;
    SlideOutPosition(kind, *covered, *composite, fromX, fromY);
    composite->SetRelXYPos(fromX, fromY);
    StartSlideMove(composite, toX, toY);
  }
  InvalidateArea();
}

void ScreenManager::StartSlideMove(CGUIObject* object, eC_Value x, eC_Value y) {
  if (m_slideAnimation) m_slideAnimation->Detach();
  // The destination is kept in members so that FinishSlideMove can put the object there when the
  // movement is cut short.
  m_slideToX = x, m_slideToY = y;
  m_slideAnimation.reset(new CGUIAnimationMove(object, x, y, kSlideInMs));
  m_slideAnimation->SetObserver(this);
  m_slideAnimating = true;
  m_slideAnimation->StartMove();
}

// Cuts a movement short by placing the object at its destination at once. If the screen was
// leaving, its hide is completed here, since the detached animation is no longer relied on to do
// so. Without a running movement it does nothing.
void ScreenManager::FinishSlideMove() {
  if (!m_slideAnimating) return;
  m_slideAnimating = false;
  CGUIObject* moved = m_slideAnimation ? m_slideAnimation->GetObject() : nullptr;
  if (m_slideAnimation) m_slideAnimation->Detach();
  if (moved) moved->SetRelXYPos(m_slideToX, m_slideToY);
  if (m_slideLeaving) {
    // Flag and record are cleared before the completion, which works on a copy, so the same hide
    // cannot be completed a second time from within.
    m_slideLeaving = false;
    const SlideIn slide = m_leavingSlide;
    m_leavingSlide = SlideIn();
    CompleteSlideInHide(slide);
  }
}

// The regular end of a movement. An entering screen needs no more than a redraw; a leaving one is
// taken down now, and pop-ups that were put off get their turn.
void ScreenManager::OnSlideMoveFinished() {
  m_slideAnimating = false;
  if (m_slideLeaving) {
    m_slideLeaving = false;
    const SlideIn slide = m_leavingSlide;
    m_leavingSlide = SlideIn();
    CompleteSlideInHide(slide);
    ShowDeferredPopups();
  }
  InvalidateArea();
}

void ScreenManager::HideSlideInScreen(bool animated) {
  FinishSlideMove();
  if (!m_slideIn.shown) return;
  // From here on the slide-in screen no longer counts as shown, even while it still moves out. Its
  // data lives on in the copy, and for an animated exit in m_leavingSlide, until
  // CompleteSlideInHide has used it.
  SlideIn slide = m_slideIn;
  m_slideIn = SlideIn();
  CGUICompositeObject* covered = slide.covered ? slide.covered->GetComposite() : nullptr;
  if (slide.owner) slide.owner->SetState(0);
  if (covered && slide.dimming) {
    CGUIObject* area = slide.dimming->GetKitObject();
    // The touch area goes before the exit begins, so a touch during the movement cannot ask for
    // the hide again.
    covered->RemoveObject(area);
    delete area;
  }
  slide.dimming = nullptr;
  CGUICompositeObject* composite = slide.screen->GetComposite();
  if (animated && slide.push && m_environment.AreAnimationsOn()) {
    // Both screens move back: the covered one returns to its place.
    eC_Value startX, startY, endX, endY;
    // Start and end are swapped against the entry: the container runs back to its start, where the
    // covered screen stands in its old place.
    PushPositions(slide, startX, startY, endX, endY);
    m_leavingSlide = slide;
    m_slideLeaving = true;
    StartSlideMove(slide.push, startX, startY);
    InvalidateArea();
    return;
  }
  if (animated && covered && m_environment.AreAnimationsOn()) {
    // Back out over the edge it came from; the hide completes there.
    eC_Value outX = composite->GetRelXPos(), outY = composite->GetRelYPos();
    SlideOutPosition(slide.kind, *covered, *composite, outX, outY);
    m_leavingSlide = slide;
    m_slideLeaving = true;
    StartSlideMove(composite, outX, outY);
    InvalidateArea();
    return;
  }
  // Reached when the caller wants no animation or animations are off: the screen is taken down
  // within this call, and a push container is dismantled from wherever it stands.
  CompleteSlideInHide(slide);
}

void ScreenManager::PushPositions(const SlideIn& slide, eC_Value& startX, eC_Value& startY, eC_Value& endX,
                                  eC_Value& endY) {
  const CGUICompositeObject* composite = slide.screen->GetComposite();
  const eC_Value w = composite->GetWidth(), h = composite->GetHeight();
  // Positions of the container, not of the screens in it. With the covered screen at 0 and a
  // slide-in screen 300 wide, a push from the right runs from 0 to -300 and one from the left from
  // -300 to 0.
  startX = endX = slide.coveredX;
  startY = endY = slide.coveredY;
  switch (slide.kind) {
    case kPushFromLeft: startX -= w; break;  // enters from the left: the container holds it left of the screen
    case kPushFromRight: endX -= w; break;   // from the right
    case kPushFromTop: startY -= h; break;   // from the top
    case kPushFromBottom: endY -= h; break;  // from the bottom
    default: break;
  }
}

void ScreenManager::BuildPushContainer(SlideIn& slide) {
  CGUICompositeObject* covered = slide.covered->GetComposite();
  CGUICompositeObject* composite = slide.screen->GetComposite();
  const eC_Value w = composite->GetWidth(), h = composite->GetHeight();
  const eC_Value cw = covered->GetWidth(), ch = covered->GetHeight();
  const bool across = slide.kind == kPushFromRight || slide.kind == kPushFromLeft;
  // The position is noted before the covered screen changes its parent, because its coordinates
  // are set relative to the container below. PushPositions and DismantlePushContainer both start
  // from these values.
  slide.coveredX = covered->GetRelXPos();
  slide.coveredY = covered->GetRelYPos();
  slide.push =
      new CGUICompositeObject(this, slide.coveredX, slide.coveredY, across ? cw + w : cw, across ? ch : ch + h);
  slide.push->AddObject(covered);
  slide.push->AddObject(composite);
  // The two screens lie side by side. With 800 and 300 pixels the container is 1100 wide: from the
  // right, the covered screen is at 0 and the other at 800; from the left, the covered one is at
  // 300 and the other at 0.
  covered->SetRelXYPos(slide.kind == kPushFromLeft ? w : 0, slide.kind == kPushFromTop ? h : 0);
  composite->SetRelXYPos(slide.kind == kPushFromRight ? cw : 0, slide.kind == kPushFromBottom ? ch : 0);
}

void ScreenManager::DismantlePushContainer(const SlideIn& slide) {
  if (!slide.push) return;
  CGUICompositeObject* covered = slide.covered->GetComposite();
  // Both screens get their former kind of parent back before the container is deleted, so that it
  // no longer holds them when it goes. An overlay has no container and leaves at the check above.
  AddObject(covered);
  covered->SetRelXYPos(slide.coveredX, slide.coveredY);
  // The slide-in screen goes back under the screen it covered.
  covered->AddObject(slide.screen->GetComposite());
  delete slide.push;
}

void ScreenManager::CompleteSlideInHide(const SlideIn& slide) {
  if (!slide.screen) return;
  // Has to come first: it puts the slide-in screen back under the covered one, where RemoveObject
  // below expects it. A screen not owned here stays there, deactivated and invisible, and can be
  // shown again.
  DismantlePushContainer(slide);
  CGUICompositeObject* covered = slide.covered ? slide.covered->GetComposite() : nullptr;
  slide.screen->Deactivate();
  CGUICompositeObject* composite = slide.screen->GetComposite();
  composite->SetInvisible(true);
  if (slide.ownedHere) {
    if (covered) covered->RemoveObject(composite);
    delete slide.screen;
  }
  m_environment.CommitTagSubscriptions();
  InvalidateArea();
}
