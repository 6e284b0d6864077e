#include "script/event/ChangedTagSet.h"

#include "project/values/Value.h"

#include <cstdint>

namespace {
std::mutex instanceLock;
ChangedTagSet* instance = nullptr;
}  // namespace

ChangedTagSet& ChangedTagSet::Instance() {
  std::lock_guard<std::mutex> guard(instanceLock);
  if (!instance) {
    instance = new ChangedTagSet();
    Tag::ChangedTagSetAbs::Install(instance);
  }
  return *instance;
}

void ChangedTagSet::Destroy() {
  std::lock_guard<std::mutex> guard(instanceLock);
  if (!instance) return;
  Tag::ChangedTagSetAbs::Install(nullptr);
  delete instance;
  instance = nullptr;
}

void ChangedTagSet::Insert(DataModel::DataAbs* data) { InsertAll(&data, 1); }

std::size_t ChangedTagSet::PlaceOf(const DataModel::DataAbs* data) const {
  // Objects lie at least 16 bytes apart: the low bits say nothing, the
  // multiplication spreads the rest over the table's width.
  const std::size_t mask = m_places.size() - 1;
  std::size_t i = ((reinterpret_cast<std::uintptr_t>(data) >> 4) * 0x9E3779B97F4A7C15ull) >> 20 & mask;
  while (m_places[i] && m_places[i] != data) i = (i + 1) & mask;
  return i;
}

void ChangedTagSet::Grow() {
  std::vector<const DataModel::DataAbs*> old(m_places.empty() ? 1024 : m_places.size() * 2, nullptr);
  old.swap(m_places);
  m_taken.clear();
  for (const DataModel::DataAbs* data : old)
    if (data) {
      const std::size_t place = PlaceOf(data);
      m_places[place] = data;
      m_taken.push_back(place);
    }
}

void ChangedTagSet::InsertAll(DataModel::DataAbs* const* data, std::size_t count) {
  std::lock_guard<std::mutex> guard(m_lock);
  for (std::size_t k = 0; k < count; ++k) {
    if (!data[k]) continue;
    if (2 * (m_taken.size() + 1) > m_places.size()) Grow();
    const std::size_t place = PlaceOf(data[k]);
    if (!m_places[place]) {
      m_places[place] = data[k];
      m_taken.push_back(place);
    }
  }
}

bool ChangedTagSet::Contains(const Value* value) const { return value && Contains(value->GetData()); }

bool ChangedTagSet::Contains(const DataModel::DataAbs* data) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return data && !m_places.empty() && m_places[PlaceOf(data)] == data;
}

void ChangedTagSet::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  for (std::size_t place : m_taken) m_places[place] = nullptr;
  m_taken.clear();
}

std::size_t ChangedTagSet::Size() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_taken.size();
}
