#include "platform/guikit/CGUIImageCache.h"

#include <algorithm>

namespace {
CGUIImageCache* g_cache = nullptr;
}

CGUIImageCache* CGUIImageCache::CreateInstance(uint32_t capacity) {
  if (!g_cache) g_cache = new CGUIImageCache(capacity);
  return g_cache;
}

CGUIImageCache* CGUIImageCache::GetInstance() { return g_cache; }

void CGUIImageCache::DeleteInstance() {
  delete g_cache;
  g_cache = nullptr;
}

bool CGUIImageCache::FreeUntil(uint32_t target) {
  uint32_t freeable = 0;
  for (ImageResource_t id : m_released) freeable += m_entries[id].cost;
  if (m_used > target && m_used - freeable > target) return false;
  while (m_used > target && !m_released.empty()) {
    ImageResource_t id = m_released.front();
    Remove(id);
    if (m_drop) m_drop(id);
  }
  return true;
}

bool CGUIImageCache::Resize(uint32_t capacity) {
  if (capacity < m_capacity && capacity < m_used && !FreeUntil(capacity)) return false;
  m_capacity = capacity;
  return true;
}

bool CGUIImageCache::MakeRoom(uint32_t cost) {
  if (cost > m_capacity) return false;
  return FreeUntil(m_capacity - cost);
}

void CGUIImageCache::Add(ImageResource_t id, uint32_t cost) {
  Remove(id);
  m_entries[id] = Entry{cost, true};
  m_used += cost;
}

void CGUIImageCache::Remove(ImageResource_t id) {
  auto it = m_entries.find(id);
  if (it == m_entries.end()) return;
  m_used -= it->second.cost;
  m_entries.erase(it);
  m_released.remove(id);
}

void CGUIImageCache::SetReferenced(ImageResource_t id, bool referenced) {
  auto it = m_entries.find(id);
  if (it == m_entries.end()) return;
  it->second.referenced = referenced;
  m_released.remove(id);
  if (!referenced) m_released.push_back(id);
}
