#include "device/GuiRequestList.h"

#include <boost/numeric/conversion/cast.hpp>
#include <exception>

#include "utility/Log.h"

namespace KPN {
namespace Utility {

GuiRequestList::GuiRequestList() { m_entries.reserve(2); }

void GuiRequestList::SetHandler(int kind, const Handler& handler) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (kind >= 0 && kind < kKindCount) m_handlers[kind] = handler;
}

void GuiRequestList::SetMainScreenCheck(const HasMainScreen& check) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_hasMainScreen = check;
}

int GuiRequestList::Add(int32_t kind, uint8_t flag, intptr_t a, intptr_t b) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& e = m_entries[i];
    if (e.kind == kind && e.a == a && e.b == b) return static_cast<int>(i);
  }
  m_entries.push_back(Entry{kind, a, b, flag});
  return static_cast<int>(m_entries.size() - 1);
}

bool GuiRequestList::Remove(int32_t kind, intptr_t a, intptr_t b) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  bool freed = false;
  for (Entry& e : m_entries) {
    if (e.kind == kind && e.a == a && e.b == b) {
      e = Entry{kFreed, 0, 0, 1};
      freed = true;
    }
  }
  return freed;
}

void GuiRequestList::RemoveAt(int index) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (index >= 0 && static_cast<std::size_t>(index) < m_entries.size()) m_entries[index] = Entry{kFreed, 0, 0, 1};
}

std::size_t GuiRequestList::GetCount() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_entries.size();
}

void GuiRequestList::ProcessPending() {
  if (m_hasMainScreen && !m_hasMainScreen()) return;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_entries.empty()) return;
  std::vector<Entry> pending;
  pending.swap(m_entries);
  for (const Entry& e : pending) {
    if (e.kind < 0 || e.kind >= kKindCount || !m_handlers[e.kind]) continue;
    // One failing job must not cost the others their turn.
    try {
      m_handlers[e.kind](e.a, e.b);
    } catch (const std::exception& ex) {
      KPN_LOG(kq::Logger::Log::Error, "Screen") << "GUI request " << e.kind << " failed: " << ex.what() << "\n";
    }
  }
}

uint8_t GuiRequestList::LanguageIndex(intptr_t a) { return boost::numeric_cast<uint8_t>(a); }

}  // namespace Utility
}  // namespace KPN
