#include "rpc/commemul/CallbackBuffer.h"

#include "rpc/commemul/Protocol.h"

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

CallbackBuffer::CallbackBuffer() : m_nextId(0) { m_entries.reserve(100); }

uint16_t CallbackBuffer::Register(const boost::function<void(bool)>& function) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  const uint16_t id = m_nextId;
  m_entries.push_back(Entry{id, function});
  ++m_nextId;
  if (m_nextId == NoCallback) m_nextId = 0;
  return id;
}

bool CallbackBuffer::Call(uint16_t id, bool value) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (id == NoCallback) return false;
  for (std::vector<Entry>::iterator it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->id != id) continue;
    boost::function<void(bool)> function = it->function;
    m_entries.erase(it);
    // An empty function is dropped with its entry instead of throwing on
    // the runner thread.
    if (function) function(value);
    return true;
  }
  return false;
}

void CallbackBuffer::CallAll(bool value) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  const std::vector<Entry> entries = m_entries;
  for (const Entry& entry : entries)
    if (entry.function) entry.function(value);
}

std::size_t CallbackBuffer::Size() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_entries.size();
}

}  // namespace detail
}  // namespace Rpc
}  // namespace CommEmulQ2Q
