#include "screen/ScreenChanger.h"

#include "screen/ScreenManager.h"
#include "utility/WorkQueue.h"

void ScreenChanger::Change(std::uint16_t screenId, const std::function<bool(std::uint16_t)>& exists) {
  ScreenManager* manager = ScreenManager::Instance();
  if (!manager || manager->GetCurrentScreenId() == screenId) return;
  const std::uint16_t id = !exists || exists(screenId) ? screenId : ScreenManager::kNoScreen;
  ScreenManager::ScreenHistory& history = manager->GetHistory();
  const int32_t current = manager->GetCurrentScreenId();
  if (current >= 0) history.Push(static_cast<std::uint16_t>(current));
  if (!manager->ChangeScreen(id, 0, false, false) && current >= 0) history.Pop();
}

void ScreenChanger::ChangeScreen(std::uint16_t screenId, const boost::function<void()>& completion) {
  std::function<bool(std::uint16_t)> exists = m_exists;
  KPN::Utility::WorkQueue::Instance().Post([screenId, exists, completion] {
    Change(screenId, exists);
    if (completion) completion();
  });
}
