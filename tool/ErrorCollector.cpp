/*
 * Appends the text of each reported message to one string under a mutex, with no separator between
 * texts; a null message is ignored.
 */
#include "tool/ErrorCollector.h"

namespace TagProbe {

void ErrorCollector::Notify(const boost::shared_ptr<kq::Error::MessageAbs>& message) {
  if (!message) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_text += message->GetMessageW();
}

void ErrorCollector::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_text.clear();
}

std::string ErrorCollector::GetText() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_text;
}

}  // namespace TagProbe
