#include "utility/TimerRegistry.h"

#include "platform/wince/Message.h"
#include "utility/ClockTime.h"

#include <vector>

namespace KPN {
namespace Utility {

TimerRegistry& TimerRegistry::Instance() {
  static TimerRegistry registry;
  return registry;
}

uint32_t TimerRegistry::Start(uint32_t delayMs, const boost::function<void()>& function) {
  const uint32_t id = static_cast<uint32_t>(SetTimer(nullptr, 0, delayMs, &TimerRegistry::TimerProc));
  // A timer that was not set would never fire; its function is not kept.
  if (id == 0) return 0;
  std::lock_guard<std::mutex> guard(m_lock);
  m_functions[id] = function;
  return id;
}

void TimerRegistry::Cancel(uint32_t id) {
  KillTimer(nullptr, id);
  std::lock_guard<std::mutex> guard(m_lock);
  m_functions.erase(id);
}

void TimerRegistry::CancelAll() {
  std::vector<uint32_t> ids;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& entry : m_functions) ids.push_back(entry.first);
    m_functions.clear();
  }
  for (uint32_t id : ids) KillTimer(nullptr, id);
}

void TimerRegistry::TimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  Instance().Fire(window, static_cast<uint32_t>(id));
}

void TimerRegistry::Fire(HWND window, uint32_t id) {
  KillTimer(window, id);
  boost::function<void()> function;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_functions.find(id);
    if (it == m_functions.end()) return;
    function.swap(it->second);
    m_functions.erase(it);
  }
  if (function) function();
}

size_t TimerRegistry::PendingCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_functions.size();
}

uint32_t GetMilliseconds() { return GetTickCount(); }

}  // namespace Utility
}  // namespace KPN
