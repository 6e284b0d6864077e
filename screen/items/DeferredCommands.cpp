/*
 * Wraps GUI work in commands and defers it in two hops: a work item goes to the work queue, and
 * when drained it passes the command to QueueCommand, whose later pass calls Do(). The object
 * commands skip the first hop and queue directly, so they belong on the GUI thread. Commands with
 * a replaceable action run the supplied function if it is set and otherwise fall back to the
 * runtime singletons. Those are looked up when the command runs, not when it is posted, so a
 * manager that has gone by then usually turns the request into a no-op.
 */
#include "screen/items/DeferredCommands.h"

#include "controls/keyboards/KeyboardTargetAbs.h"
#include "controls/windows/ImageOverlay.h"
#include "device/KdxShutdownManager.h"
#include "device/Touchscreen.h"
#include "project/ProjectAbs.h"
#include "render/RunnerGUIImpl.h"
#include "screen/ScreenManager.h"
#include "screen/items/ScreenActions.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserDataBase.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

namespace KPN {
namespace Controls {

// The lambdas capture nothing and find their singletons on each call, so the hooks can be built
// before the runner or screen manager exists.
LanguageChangeHooks LanguageChangeHooks::Runtime() {
  LanguageChangeHooks hooks;
  hooks.change = [](uint8_t language, bool remember) {
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    return runner && runner->ChangeLanguage(language, !remember);
  };
  hooks.rebuildScreen = [] {
    ScreenManager* manager = ScreenManager::Instance();
    if (!manager || manager->GetCurrentScreenId() < 0) return;
    // The screen is noted in the history while it is rebuilt, then the
    // note is taken back.
    manager->GetHistory().Push(static_cast<uint16_t>(manager->GetCurrentScreenId()));
    manager->ReloadCurrentScreen();
    manager->GetHistory().Pop();
  };
  hooks.usesUserLanguages = [] {
    // Exists() is tested before each Instance(), and the user count comes last because it needs
    // the database. With zero users the language is not treated as per-user.
    return Usermanagement::Service::Exists() && Usermanagement::Service::Instance().HasUserLanguage() &&
           Usermanagement::UserDataBase::Exists() && Usermanagement::UserDataBase::Instance().GetUserCount() != 0;
  };
  hooks.storeUserLanguage = [](uint8_t language) {
    // Has no Exists() test of its own: Do() calls it only after usesUserLanguages returned true.
    // With nobody logged in, nothing is stored.
    if (Usermanagement::User* user = Usermanagement::UserDataBase::Instance().GetCurrentUser())
      user->language = language;
  };
  return hooks;
}

void LanguageChangeCommand::Do() {
  // An empty hook counts as "no", so a partly filled hook set skips those steps.
  const bool perUser = m_hooks.usesUserLanguages && m_hooks.usesUserLanguages();
  const bool changed = m_hooks.change && m_hooks.change(m_language, perUser);
  // Comes before the rebuild, so screen code that runs during it already finds the new language in
  // the user. It does not depend on the result of the change.
  if (perUser && m_hooks.storeUserLanguage) m_hooks.storeUserLanguage(m_language);
  // The rebuild needs both the caller's wish and a change that reported true; a refused language
  // leaves the shown screen alone.
  if (m_reload && changed && m_hooks.rebuildScreen) m_hooks.rebuildScreen();
  KPN_LOG(kq::Logger::Log::Info, "Event") << "<LanguageChanged> " << int(m_language) << "\n";
}

namespace {

// The work item hands the command to the kit when the queue is drained.
void Post(CGUICommandPtr command) {
  // The lambda holds its own copy of the shared pointer, which keeps the command alive until the
  // queue is drained.
  Utility::WorkQueue::Instance().Post([command] { QueueCommand(command); });
}

}  // namespace

void PostLanguageChange(uint8_t language, bool reload, LanguageChangeHooks hooks) {
  Post(std::make_shared<LanguageChangeCommand>(language, reload, std::move(hooks)));
}

void PostFunctionCall(std::function<void()> function) { Post(std::make_shared<FunctionCommand>(std::move(function))); }

void PostKeyboardLayoutSwitch(uint16_t layoutId) {
  PostFunctionCall([layoutId] {
    if (layoutId == ScreenManager::kNoScreen) return;
    if (ScreenManager* manager = ScreenManager::Instance()) manager->SwitchKeyboard(layoutId);
  });
}

void PostPopupClose(bool all) {
  PostFunctionCall([all] {
    ScreenManager* manager = ScreenManager::Instance();
    if (!manager) return;
    if (all)
      manager->CloseAllPopups();
    else
      manager->CloseTopDialog();
  });
}

// The source is kept as a plain pointer and not owned, so it must stay valid until Do() has run.
KeyboardRequestCommand::KeyboardRequestCommand(uint32_t valueA, KeyboardTargetAbs* source, uint32_t valueB,
                                               uint16_t inputId, bool styleFlag, Opener open)
    : m_valueA(valueA),
      m_source(source),
      m_valueB(valueB),
      m_inputId(inputId),
      m_styleFlag(styleFlag),
      m_open(std::move(open)) {}

void KeyboardRequestCommand::Do() {
  // An input settings entry without a keyboard is refused by the opening
  // itself; a plain id of 0xFFFF names none.
  if (!m_styleFlag && m_inputId == ScreenManager::kNoScreen) return;
  if (m_open) {
    m_open(m_styleFlag, m_inputId, m_source, m_valueA, m_valueB);
    return;
  }
  if (ScreenManager* manager = ScreenManager::Instance())
    manager->OpenKeyboardFromTable(m_styleFlag, m_inputId, m_source, m_valueA, m_valueB, m_styleFlag);
}

void PostKeyboardRequest(uint32_t valueA, KeyboardTargetAbs* source, uint32_t valueB, uint16_t inputId, bool styleFlag,
                         KeyboardRequestCommand::Opener open) {
  Post(std::make_shared<KeyboardRequestCommand>(valueA, source, valueB, inputId, styleFlag, std::move(open)));
}

void TouchLockCommand::Do() {
  if (m_lock) {
    m_lock();
    return;
  }
  // Reached through the runner when the command runs: a lock that comes
  // after the runner has gone finds nothing to lock.
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  ProjectAbs* project = runner ? runner->GetRuntimeEnvironment() : nullptr;
  if (Touch::Touchscreen* touch = project ? project->GetTouchService() : nullptr) touch->Lock();
}

void PostTouchLock(std::function<void()> lock) { Post(std::make_shared<TouchLockCommand>(std::move(lock))); }

void ShutdownNoticeCommand::Do() {
  if (m_shutDown)
    m_shutDown();
  else
    KdxShutdownManager::Instance().ShutDown();
}

void PostShutdownNotice(std::function<void()> shutDown) {
  Post(std::make_shared<ShutdownNoticeCommand>(std::move(shutDown)));
}

// Show() takes effect at once, but the carried command and the release are queued in that order.
// Commands that the carried one queues while running land behind the release, so the image does
// not cover them.
void ObjectCommand::Do() {
  m_overlays.Show(m_imageNumber, CGUIRect(), true);
  if (m_carried) QueueCommand(m_carried);
  // The release runs after this command may have been destroyed, so it captures the overlay
  // pointer and number instead of this. The overlays must outlive the queued release.
  ImageOverlays* overlays = &m_overlays;
  const uint16_t imageNumber = m_imageNumber;
  QueueCommand(std::make_shared<FunctionCommand>([overlays, imageNumber] { overlays->Release(imageNumber); }));
}

void PostObjectCommand(ImageOverlays& overlays, const CGUICommandPtr& command, uint16_t imageNumber) {
  QueueCommand(std::make_shared<ObjectCommand>(overlays, command, imageNumber));
}

void PostObjectCommand(const CGUICommandPtr& command, uint16_t imageNumber) {
  // Without a command the two paths differ: with a manager the image is still shown and released,
  // without one nothing is queued.
  if (ScreenManager* manager = ScreenManager::Instance())
    PostObjectCommand(manager->GetImageOverlays(), command, imageNumber);
  else if (command)
    QueueCommand(command);
}

}  // namespace Controls
}  // namespace KPN
