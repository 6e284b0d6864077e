/*
 * Posts a screen change to the work queue and runs it there against the current ScreenManager.
 */
#include "screen/ScreenChanger.h"

#include "screen/ScreenManager.h"
#include "screen/items/ScreenActions.h"
#include "utility/WorkQueue.h"

void ScreenChanger::Change(std::uint16_t screenId, const std::function<bool(std::uint16_t)>& exists) {
  ScreenManager* manager = ScreenManager::Instance();
  if (!manager || manager->GetCurrentScreenId() == screenId) return;
  // An empty exists accepts any id.
  const std::uint16_t id = !exists || exists(screenId) ? screenId : ScreenManager::kNoScreen;
  KPN::Controls::ChangeScreenCommand::Run(manager, id, 0, false);
}

void ScreenChanger::ChangeScreen(std::uint16_t screenId, const boost::function<void()>& completion) {
  // The local copy keeps this out of the lambda, which may run after the changer is gone.
  std::function<bool(std::uint16_t)> exists = m_exists;
  KPN::Utility::WorkQueue::Instance().Post([screenId, exists, completion] {
    Change(screenId, exists);
    if (completion) completion();
  });
}
