#include "screen/items/DeferredCommands.h"

#include "controls/windows/ImageOverlay.h"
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
    return Usermanagement::Service::Exists() && Usermanagement::Service::Instance().HasUserLanguage() &&
           Usermanagement::UserDataBase::Exists() && Usermanagement::UserDataBase::Instance().GetUserCount() != 0;
  };
  hooks.storeUserLanguage = [](uint8_t language) {
    if (Usermanagement::User* user = Usermanagement::UserDataBase::Instance().GetCurrentUser())
      user->language = language;
  };
  return hooks;
}

void LanguageChangeCommand::Do() {
  const bool perUser = m_hooks.usesUserLanguages && m_hooks.usesUserLanguages();
  const bool changed = m_hooks.change && m_hooks.change(m_language, perUser);
  if (perUser && m_hooks.storeUserLanguage) m_hooks.storeUserLanguage(m_language);
  if (m_reload && changed && m_hooks.rebuildScreen) m_hooks.rebuildScreen();
  KPN_LOG(kq::Logger::Log::Info, "Event") << "<LanguageChanged> " << int(m_language) << "\n";
}

namespace {

// The work item hands the command to the kit when the queue is drained.
void Post(CGUICommandPtr command) {
  Utility::WorkQueue::Instance().Post([command] { QueueCommand(command); });
}

}  // namespace

void PostLanguageChange(uint8_t language, bool reload, LanguageChangeHooks hooks) {
  Post(std::make_shared<LanguageChangeCommand>(language, reload, std::move(hooks)));
}

void PostFunctionCall(std::function<void()> function) {
  Post(std::make_shared<FunctionCallCommand>(std::move(function)));
}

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

void ObjectCommand::Do() {
  m_overlays.Show(m_imageNumber, CGUIRect(), true);
  if (m_carried) QueueCommand(m_carried);
  ImageOverlays* overlays = &m_overlays;
  const uint16_t imageNumber = m_imageNumber;
  QueueCommand(std::make_shared<FunctionCallCommand>([overlays, imageNumber] { overlays->Release(imageNumber); }));
}

void PostObjectCommand(ImageOverlays& overlays, const CGUICommandPtr& command, uint16_t imageNumber) {
  QueueCommand(std::make_shared<ObjectCommand>(overlays, command, imageNumber));
}

void PostObjectCommand(const CGUICommandPtr& command, uint16_t imageNumber) {
  if (ScreenManager* manager = ScreenManager::Instance())
    PostObjectCommand(manager->GetImageOverlays(), command, imageNumber);
  else if (command)
    QueueCommand(command);
}

}  // namespace Controls
}  // namespace KPN
