#include "screen/ScreenManager.h"
#include "screen/MediaSuspension.h"
#include "controls/foundation/Control.h"

#include <algorithm>
#include <chrono>

#include "alarm/Alarm.h"
#include "controls/buttons/Button.h"
#include "controls/foundation/ScrollableViewAbs.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/graph/GraphLinkRegistry.h"
#include "controls/keyboards/Keyboard.h"
#include "controls/keyboards/PopupContainer.h"
#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGUIAnimationMove.h"
#include "project/values/Value.h"
#include "screen/ScreenManagerEnvironmentAbs.h"
#include "screen/items/ScreenActions.h"
#include "screen/resource/Manager.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

namespace {

namespace Log = kq::Logger::Log;

ScreenManager* g_instance = nullptr;

const char kTimingChannel[] = "ScreenChangeTime";

uint32_t NowMs() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

using KPN::Controls::ScreenContainer;

// The screens the manager shows are project screen containers; a screen of
// another kind (tests) is shown and hidden through its kit object only.
ScreenContainer* AsContainer(KPN::Controls::ScreenContainerBuildAbs* screen) {
  return dynamic_cast<ScreenContainer*>(screen);
}

// A screen stands where its record puts it in the manager's area.
void PutHome(KPN::Controls::ScreenContainerBuildAbs& screen) {
  screen.GetComposite()->SetRelXYPos(screen.GetHomeX(), screen.GetHomeY());
}

bool TimingLogged() { return KPN::Utility::IsLogEnabled(Log::Test, kTimingChannel); }

// Holds the input lock for a scope; Keep hands it on to whoever ends it.
// A screen read in the background while another was shown has that other
// screen's button marked: its screen buttons follow the screen now shown.
void SelectScreenButtons(ScreenContainer& shown, int32_t currentId) {
  if (shown.IsDialog()) return;
  std::vector<KPN::Controls::Control*> controls;
  shown.GetControlsOfType(1000, controls);
  for (KPN::Controls::Control* control : controls) {
    auto* button = dynamic_cast<KPN::Controls::Button*>(control);
    auto* action = button ? dynamic_cast<KPN::Controls::ChangeScreenAction*>(button->GetReleaseAction()) : nullptr;
    if (action) button->SetState(int32_t(action->GetScreenId()) == currentId ? 1 : 0);
  }
}

class InputLockScope {
 public:
  explicit InputLockScope(ScreenManagerEnvironmentAbs& environment) : m_environment(&environment) {
    m_environment->LockInput();
  }
  ~InputLockScope() {
    if (m_environment) m_environment->UnlockInput();
  }
  InputLockScope(const InputLockScope&) = delete;
  InputLockScope& operator=(const InputLockScope&) = delete;
  void Keep() { m_environment = nullptr; }

 private:
  ScreenManagerEnvironmentAbs* m_environment;
};

}  // namespace

ScreenManager::ScreenHistory::ScreenHistory() { std::fill(std::begin(ids), std::end(ids), kNoScreen); }

void ScreenManager::ScreenHistory::Push(uint16_t id) {
  ids[next] = id;
  next = static_cast<uint16_t>((next + 1) % kHistorySize);
  savePositions = true;
  restorePositions = false;
}

void ScreenManager::ScreenHistory::Pop() {
  next = static_cast<uint16_t>(next == 0 ? kHistorySize - 1 : next - 1);
  ids[next] = kNoScreen;
}

ScreenManager::ScreenManager(CGUICompositeObject* parent, int32_t width, int32_t height,
                             ScreenManagerEnvironmentAbs& environment, Resource::Manager& resources,
                             int32_t startScreenId)
    : CGUICompositeObject(parent, 0, 0, width, height, 0),
      m_environment(environment),
      m_resources(resources),
      m_startPending(startScreenId >= 0 && startScreenId < kNoScreen),
      m_startId(startScreenId) {
  g_instance = this;
  KPN::Controls::Keyboard::SetKeyboardHost(this);
  KPN::Controls::VideoOverlayGuard::Install(this);
}

ScreenManager::~ScreenManager() {
  // Nothing is brought back any more: the screens go with the manager.
  KPN::Controls::VideoOverlayGuard::Install(nullptr);
  m_popupGuard.reset();
  m_helpGuard.reset();
  if (m_mediaSuspension) m_mediaSuspension->SetRestore(false);
  m_mediaSuspension.reset();
  if (m_animation) m_animation->Detach();
  // The help screen is this manager's own.
  if (m_helpScreen) {
    RemoveObject(m_helpScreen->GetComposite());
    delete m_helpScreen;
    m_helpScreen = nullptr;
  }
  // The dialogs on the pop-up stack are this manager's own (keyboards stay
  // with the keyboard cache), also those still open at the end.
  for (Popup* popup : m_popups) {
    if (popup->OutlivesStack()) continue;
    if (CGUI* gui = CGUI::Instance()) gui->UnregisterPopup(popup);
    RemoveObject(popup);
    delete popup;
  }
  m_popups.clear();
  // The cached screens are the resource manager's; this object only lends
  // them its children list.
  while (GetNumberOfChildren() != 0) RemoveObject(GetChild(GetNumberOfChildren() - 1));
  if (g_instance == this) g_instance = nullptr;
  KPN::Controls::Keyboard::SetKeyboardHost(nullptr);
}

ScreenManager* ScreenManager::Instance() { return g_instance; }

void ScreenManager::Cover() {
  if (m_coverCount++ != 0) return;
  ScreenContainer* current = dynamic_cast<ScreenContainer*>(m_current);
  ScreenContainer* help = dynamic_cast<ScreenContainer*>(m_helpScreen);
  m_mediaSuspension.reset(new MediaSuspension(help ? help : current, current, m_environment.GetGuiRequests()));
}

void ScreenManager::Uncover(bool restore) {
  if (m_coverCount == 0 || --m_coverCount != 0) return;
  if (!m_mediaSuspension) return;
  // The banner asks for no restore when its queue is cleared for a change
  // of screen; what decides is whether the covered screen is still shown:
  // a screen still shown gets its media back (the band may close after a
  // help screen over the same screen), a screen left gets nothing back.
  (void)restore;
  m_mediaSuspension->SetRestore(m_mediaSuspension->GetScreen() == dynamic_cast<ScreenContainer*>(m_current));
  m_mediaSuspension.reset();
}

void ScreenManager::CloseDialog() {
  if (m_helpScreen)
    CloseHelpScreen();
  else
    CloseTopDialog();
}

void ScreenManager::SetScreenMediaActive(intptr_t screen, bool resume) {
  // Only a screen still shown: a request may outlive the screen it names.
  ScreenContainer* found = nullptr;
  auto match = [&](Screen* candidate) {
    ScreenContainer* container = dynamic_cast<ScreenContainer*>(candidate);
    if (container && MediaSuspension::ScreenArgument(container) == screen) found = container;
  };
  match(m_current);
  match(m_helpScreen);
  for (Popup* popup : m_popups) match(popup);
  if (!found) return;
  std::vector<KPN::Controls::Control*> viewers;
  found->CollectControls(1023, viewers);
  for (KPN::Controls::Control* viewer : viewers) viewer->SuspendNativeWindows(resume);
}

bool ScreenManager::ShowStartScreen() {
  if (!m_startPending) return false;
  m_startPending = false;
  return ChangeScreen(static_cast<uint16_t>(m_startId), 0, false, false);
}

bool ScreenManager::ReloadCurrentScreen() {
  if (m_currentId < 0) return false;
  return ChangeScreen(static_cast<uint16_t>(m_currentId), 0, true, false);
}

void ScreenManager::Mark(uint32_t phase) {
  if (TimingLogged()) m_marks.push_back({phase, NowMs()});
}

void ScreenManager::SetIntValue(uint32_t id, int32_t value) {
  if (Value* v = m_environment.FindSystemValue(id)) v->Set(value);
}

bool ScreenManager::ChangeScreen(uint16_t id, int32_t kind, bool withoutScripts, bool keepTimers) {
  if (id == kNoScreen) {
    SystemMessage::Error("Requested screen does not exist in current visualization", SystemMessage::ActionContinue);
    return false;
  }
  KPN_LOG(Log::Debug, "SC") << "Change to screen: " << id << "\n";
  m_timingStart = NowMs();
  if (TimingLogged()) m_marks.push_back({0, m_timingStart});
  m_timingActive = true;
  m_requestedId = id;
  InputLockScope changeLock(m_environment);
  m_resources.FlushCaches();
  // What controls register while a screen is built belongs to that screen.
  KPN::Controls::ScrollableViewRegistry::ClearNavigationButtons();
  KPN::Controls::ScrollableViewRegistry::ClearViews();
  KPN::Controls::GraphLinkRegistry::Clear();

  const int32_t oldId = m_currentId;
  m_currentId = id;
  Mark(1);
  bool fromCache = false;
  Screen* screen = m_resources.GetScreen(id, fromCache);
  Mark(fromCache ? 3 : 2);
  if (!screen) {
    m_currentId = oldId;
    m_requestedId = kNoScreen;
    return false;
  }
  // Another screen ends the alarm context of the screen shown for an alarm.
  if (m_alarmContext && id != m_alarmScreenId) EndAlarmContext();
  if (screen == m_current) {
    // The screen shown is asked for again: it stays shown and is redrawn;
    // leaving it would hide the very screen that is shown.
    m_requestedId = kNoScreen;
    screen->GetComposite()->InvalidateArea();
    if (!keepTimers) m_environment.ResetInactivityTimers();
    return true;
  }
  CloseAllPopups();
  HideSlideInScreen(false);
  m_resources.OnScreenChanged(screen, m_current);
  SetIntValue(138, oldId);
  SetIntValue(147, id);
  if (!m_environment.AreAnimationsOn()) kind = 0;
  m_transitionKind = kind;

  if (!m_firstChange && m_current) {
    if (!withoutScripts) {
      ScreenContainer* left = AsContainer(m_current);
      if (left && m_environment.IsValidScriptIndex(left->GetLeaveScript()))
        m_environment.RunEventScript(left->GetLeaveScript());
    }
    m_previous = m_current;
  }
  m_current = screen;
  if (ScreenContainer* left = AsContainer(m_previous)) left->DeactivateOnce();
  CGUICompositeObject* composite = screen->GetComposite();
  AddObject(composite);
  composite->SetInvisible(false);
  BringToFront(composite);
  ScreenContainer* shown = AsContainer(screen);
  if (shown) {
    shown->BeginShow();
    shown->EndShow();
    SelectScreenButtons(*shown, m_currentId);
    shown->UpdateShown();
  }

  if (!withoutScripts) {
    const uint16_t enter = shown ? shown->GetEnterScript() : kNoScreen;
    if (m_environment.IsValidScriptIndex(enter)) {
      if (m_environment.DefersEnterScripts() && !m_firstChange) {
        m_pendingEnterScript = enter;
      } else {
        InputLockScope scriptLock(m_environment);
        m_environment.RunEventScript(enter);
      }
    }
  }
  m_firstChange = false;
  if (kind == 0) {
    FinishScreenChange(withoutScripts);
  } else {
    changeLock.Keep();
    StartTransition(screen, m_previous ? m_previous->GetComposite() : nullptr, -1);
  }
  if (!keepTimers) m_environment.ResetInactivityTimers();
  return true;
}

void ScreenManager::StartTransition(Screen* newScreen, CGUIObject* other, int32_t duration) {
  CGUIObject* incoming = newScreen->GetComposite();
  const int32_t sw = eC_FromInt(static_cast<int>(m_environment.GetDisplayWidth()));
  const int32_t sh = eC_FromInt(static_cast<int>(m_environment.GetDisplayHeight()));
  const int32_t w = incoming->GetWidth(), h = incoming->GetHeight();
  const int32_t w0 = other ? other->GetWidth() : 0, h0 = other ? other->GetHeight() : 0;
  const int32_t x0 = other ? std::min(incoming->GetRelXPos(), other->GetRelXPos()) : incoming->GetRelXPos();
  const uint32_t ms = duration < 0 ? m_environment.GetTransitionTime() : static_cast<uint32_t>(duration);
  CGUIObject* moved = incoming;
  int32_t sx = 0, sy = 0, ex = 0, ey = 0;
  // A screen that slides in ends where its record puts it.
  const int32_t hx = newScreen->GetHomeX(), hy = newScreen->GetHomeY();
  const int32_t kind = m_transitionKind;
  if (kind >= kSlideOutToLeft && kind <= kSlideOutToBottom && !other) {
    // Nothing to slide out: the new screen simply stands in place.
    m_transitionKind = kNoTransition;
    FinishScreenChange(m_scriptsSuppressed);
    m_environment.UnlockInput();
    return;
  }
  switch (kind) {
    case kSlideInFromLeft:
      sx = -w;
      ex = hx;
      sy = ey = hy;
      break;
    case kSlideInFromRight:
      sx = sw;
      ex = sw - w;
      sy = ey = hy;
      break;
    case kSlideInFromTop:
      sy = -h;
      ey = hy;
      sx = ex = hx;
      break;
    case kSlideInFromBottom:
      sy = sh;
      ey = sh - h;
      sx = ex = hx;
      break;
    case kSlideOutToLeft:
      moved = other;
      incoming->SetRelXPos(sw - w);
      sx = x0;
      ex = -w0;
      break;
    case kSlideOutToRight:
      moved = other;
      sx = sw - w0;
      ex = w;
      break;
    case kSlideOutToTop:
      moved = other;
      incoming->SetRelYPos(sh - h);
      sx = ex = x0;
      ey = -std::max(h, h0);
      break;
    case kSlideOutToBottom:
      moved = other;
      sx = ex = x0;
      sy = sh - h0;
      ey = h;
      break;
    default: {
      // Push: both screens side by side in a container that moves so that
      // the old one leaves and the new one enters.
      const bool across = kind == kPushFromRight || kind == kPushFromLeft;
      const int32_t cw = across ? std::max(w, w0) + std::min(w, w0) : std::max(w, w0);
      const int32_t ch = across ? std::max(h, h0) : std::max(h, h0) + std::min(h, h0);
      m_pushContainer = new CGUICompositeObject(this, 0, 0, cw, ch);
      m_pushContainer->AddObject(incoming);
      if (other) m_pushContainer->AddObject(other);
      CGUIObject* first = kind == kPushFromRight || kind == kPushFromBottom ? other : incoming;
      CGUIObject* second = first == incoming ? other : incoming;
      if (first) first->SetRelXYPos(0, 0);
      if (second)
        second->SetRelXYPos(across ? (first ? first->GetWidth() : 0) : 0,
                            across ? 0 : (first ? first->GetHeight() : 0));
      moved = m_pushContainer;
      const int32_t travelX = across ? cw - std::max(w, w0) : 0, travelY = across ? 0 : ch - std::max(h, h0);
      if (kind == kPushFromRight || kind == kPushFromBottom) {
        ex = -travelX;
        ey = -travelY;
      } else {
        sx = -travelX;
        sy = -travelY;
      }
      break;
    }
  }
  BringToFront(moved->GetParent() == this ? moved : incoming);
  m_transitionTarget = moved;
  moved->SetRelXYPos(sx, sy);
  if (m_animation) m_animation->Detach();
  m_animation.reset();
  if (!m_environment.AreAnimationsOn() || ms == 0) {
    moved->SetRelXYPos(ex, ey);
    FinishScreenChange(m_scriptsSuppressed);
    m_environment.UnlockInput();
    return;
  }
  m_animation.reset(new CGUIAnimationMove(moved, ex, ey, ms));
  m_animation->SetObserver(this);
  m_animation->StartMove();
}

void ScreenManager::OnAnimationFinished(CGUIAnimation* animation) {
  if (animation == m_slideAnimation.get() && m_slideAnimating) return OnSlideMoveFinished();
  if (animation != m_animation.get() || !m_transitionTarget) return;
  // The animation stays alive until the next one: it is still running the
  // call that tells this end.
  FinishScreenChange(m_scriptsSuppressed);
  m_environment.UnlockInput();
}

void ScreenManager::FinishScreenChange(bool withoutScripts) {
  m_scriptsSuppressed = withoutScripts;
  const int32_t kind = m_transitionKind;
  if (m_previous) {
    m_previous->Deactivate();
    m_previous->GetComposite()->SetInvisible(true);
  }
  m_environment.CommitTagSubscriptions();
  if (kind >= kPushFromRight && kind <= kPushFromTop && m_pushContainer) {
    if (m_previous) AddObject(m_previous->GetComposite());
    AddObject(m_current->GetComposite());
    PutHome(*m_current);
    delete m_pushContainer;
    m_pushContainer = nullptr;
  }
  if (m_previous) PutHome(*m_previous);
  m_previous = nullptr;
  PutHome(*m_current);
  if (ScreenContainer* shown = AsContainer(m_current)) {
    shown->ArmInactivityTimeout();
    shown->ArmSecondTimeout();
  } else {
    SetScreenTimeout(0, kNoScreen);
  }
  WriteScreenNames();
  m_environment.OnScreenChanged(static_cast<uint16_t>(m_currentId));
  m_scriptsSuppressed = false;
  m_transitionTarget = nullptr;
  m_transitionKind = 0;
  if (m_pendingEnterScript != kNoScreen) {
    const uint16_t script = m_pendingEnterScript;
    m_pendingEnterScript = kNoScreen;
    ScreenManagerEnvironmentAbs* environment = &m_environment;
    KPN::Utility::WorkQueue::Instance().Post([environment, script] {
      InputLockScope scriptLock(*environment);
      environment->RunEventScript(script);
    });
  }
  if (m_pendingId >= 0) {
    const uint16_t id = static_cast<uint16_t>(m_pendingId);
    const int32_t pendingKind = m_pendingKind;
    m_pendingId = -1;
    m_pendingKind = 0;
    KPN::Utility::WorkQueue::Instance().Post([id, pendingKind] {
      if (ScreenManager* manager = ScreenManager::Instance())
        manager->ChangeScreen(id, pendingKind & 0xFF, false, false);
    });
  }
  m_requestedId = kNoScreen;
  ShowDeferredPopups();
  InvalidateArea();
}

void ScreenManager::SetPendingChange(uint16_t id, int32_t kind) {
  m_pendingId = id;
  m_pendingKind = kind;
}

void ScreenManager::SetScreenTimeout(uint32_t ms, uint16_t targetScreen) {
  m_timeoutTarget = targetScreen;
  m_environment.SetScreenTimer(ms);
}

void ScreenManager::WriteScreenNames() {
  const std::string path = m_environment.GetScreenFilePath(static_cast<uint16_t>(m_currentId));
  const std::size_t slash = path.find_last_of('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.find_last_of('.');
  const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
  m_screenName = base;
  std::string caption = base;
  std::replace(caption.begin(), caption.end(), '_', ' ');
  const std::pair<uint32_t, const std::string*> values[] = {{4, &file}, {5, &base}, {142, &caption}};
  for (const auto& value : values)
    if (Value* v = m_environment.FindSystemValue(value.first)) v->Set(*value.second);
}

void ScreenManager::CompleteScreenChangeTiming() {
  if (!m_timingActive) return;
  m_timingActive = false;
  const uint32_t now = NowMs();
  SetIntValue(132, static_cast<int32_t>(now - m_timingStart));
  if (!TimingLogged()) {
    m_marks.clear();
    return;
  }
  m_marks.push_back({4, now});
  ScreenContainer* shown = AsContainer(m_current);
  std::string line = (shown ? shown->GetName() : m_screenName) + "\t";
  for (std::size_t i = 1; i < m_marks.size(); ++i)
    line += std::to_string(m_marks[i].phase) + ":" + std::to_string(m_marks[i].ms - m_marks[0].ms) + ";";
  KPN_LOG(Log::Test, kTimingChannel) << line << "\n";
  m_marks.clear();
}

KPN::Controls::ScreenContainer* ScreenManager::GetForemostScreen() {
  if (!m_popups.empty()) return m_popups.back();
  return AsContainer(m_current);
}

std::vector<uint16_t> ScreenManager::GetRecentScreens(std::size_t max) const {
  std::vector<uint16_t> ids;
  uint16_t at = m_history.next;
  for (std::size_t i = 0; i < max && i < kHistorySize; ++i) {
    at = static_cast<uint16_t>(at == 0 ? kHistorySize - 1 : at - 1);
    if (m_history.ids[at] == kNoScreen) break;
    ids.push_back(m_history.ids[at]);
  }
  return ids;
}

eC_Bool ScreenManager::DoDraw() {
  // White under the screens, and wherever no screen is shown (none yet,
  // or the one asked for could not be loaded).
  DrawFilledRect(0xFFFFFFFF);
  return true;
}

eC_Bool ScreenManager::DoPostDraw() {
  if (!m_previous) CompleteScreenChangeTiming();
  LogPopupState();
  return false;
}

eC_Bool ScreenManager::DoClick(const eC_Value&, const eC_Value&) { return true; }
eC_Bool ScreenManager::DoButtonDown(const eC_Value&, const eC_Value&) { return true; }
eC_Bool ScreenManager::DoButtonUp(const eC_Value&, const eC_Value&) { return true; }

bool ScreenManager::OpenScreenForAlarm(uint16_t id, const Alarm::Alarm& entry) {
  // The change reports a missing screen.
  if (id == kNoScreen) return ChangeScreen(id, 0, false, false);
  EndAlarmContext();
  m_alarmContext.reset(new Alarm::Alarm(entry));
  m_alarmScreenId = id;
  // The cached screen, or one half read in the background, was built
  // without this alarm (or for another one).
  m_resources.DropScreen(id);
  // Noted in the history as an operator's change is, so that the previous
  // screen leads back to the alarm list.
  const bool noted = m_currentId >= 0 && m_currentId != id;
  if (noted) m_history.Push(static_cast<uint16_t>(m_currentId));
  const bool shown = ChangeScreen(id, 0, false, false);
  if (!shown) {
    if (noted) m_history.Pop();
    EndAlarmContext();
  }
  return shown;
}

void ScreenManager::EndAlarmContext() {
  if (!m_alarmContext) return;
  m_alarmContext.reset();
  const uint16_t id = m_alarmScreenId;
  m_alarmScreenId = kNoScreen;
  // The screen stays while it is shown; the cache does not hand it out
  // again.
  m_resources.DropScreen(id);
}

void ScreenManager::ShowHelpScreenForAlarm(uint16_t helpId, const Alarm::Alarm& entry) {
  if (helpId == kNoScreen) return;
  struct HelpAlarm {
    ScreenManager& manager;
    HelpAlarm(ScreenManager& m, uint16_t id, const Alarm::Alarm& alarm) : manager(m) {
      manager.m_helpAlarm.reset(new Alarm::Alarm(alarm));
      manager.m_helpAlarmId = id;
    }
    ~HelpAlarm() {
      manager.m_helpAlarm.reset();
      manager.m_helpAlarmId = kNoScreen;
    }
  } context(*this, helpId, entry);
  ShowHelpScreenById(helpId, AlarmHelpOwner(entry));
}

void ScreenManager::CloseHelpScreenOfAlarm(const Alarm::Alarm& entry) {
  if (m_helpScreen && m_helpOwner == AlarmHelpOwner(entry)) CloseHelpScreen();
}

const Alarm::Alarm* ScreenManager::GetAlarmContext(uint16_t screenId) const {
  if (m_helpAlarm && screenId == m_helpAlarmId) return m_helpAlarm.get();
  if (m_alarmContext && screenId == m_alarmScreenId) return m_alarmContext.get();
  return nullptr;
}

uint32_t ScreenManager::AlarmHelpOwner(const Alarm::Alarm& entry) { return 0xA1A00000u | entry.GetNumber(); }
