/*
 * Routes each record by the current mode, either into a mutex-guarded list that callers read by
 * index or straight to the sink.
 */
#include "tags/rpc/UserLogger.h"

namespace Tag {
namespace Rpc {

void UserLogger::Log(std::uint8_t kind, const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_mode == 1) {
      m_collected.push_back(Record{kind, text});
      return;
    }
  }
  // The lock is released by now, so a sink that calls back into this logger does not deadlock on
  // the non-recursive mutex.
  if (m_sink) m_sink(kind, text);
}

void UserLogger::SetCollectMode(std::uint32_t mode) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_mode = mode;
}

std::size_t UserLogger::GetCollectedCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_collected.size();
}

UserLogger::Record UserLogger::GetCollected(std::size_t index) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return index < m_collected.size() ? m_collected[index] : Record();
}

void UserLogger::ClearCollected() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_collected.clear();
}

}  // namespace Rpc
}  // namespace Tag
