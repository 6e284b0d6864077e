#include "tags/cs/ServiceData.h"

#include "project/values/Value.h"
#include "tags/cs/Exception.h"

#include <algorithm>

namespace Tag {
namespace CS {
namespace detail {

namespace {

std::vector<std::vector<Value*>> Group(const std::vector<Value*>& values) {
  std::vector<std::vector<Value*>> groups;
  for (Value* value : values) {
    if (value == nullptr || value->GetCommunicationIndex() == Value::NoCommunication) {
      continue;
    }
    const std::size_t index = value->GetCommunicationIndex();
    if (groups.size() <= index) {
      groups.resize(index + 1);
    }
    groups[index].push_back(value);
  }
  return groups;
}

}  // namespace

void ServiceData::Setup(const std::vector<Value*>& control, const std::vector<Value*>& status,
                        const std::vector<Value*>& dateTime, const std::vector<kq::CommunicationProxy>& communications,
                        const ModifierFactory& makeModifier) {
  std::vector<kq::CommunicationProxy> proxies(communications);
  auto controlGroups = Group(control);
  auto statusGroups = Group(status);
  auto dateTimeGroups = Group(dateTime);
  const std::size_t n = std::max({controlGroups.size(), statusGroups.size(), dateTimeGroups.size(), proxies.size()});
  controlGroups.resize(n);
  statusGroups.resize(n);
  dateTimeGroups.resize(n);
  proxies.resize(n);
  m_slotMap.resize(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    m_slots.emplace_back(new CommunicationSlot(controlGroups[i], statusGroups[i], dateTimeGroups[i], proxies[i]));
    m_slotMap[i] = static_cast<int>(m_slots.size() - 1);
    if (makeModifier) {
      m_slots.back()->SetModifier(makeModifier(*m_slots.back()));
    }
  }
}

CommunicationSlot& ServiceData::FindEntry(unsigned index) const {
  if (index >= m_slotMap.size() || m_slotMap[index] < 0) {
    throw InvalidSlotIndex();
  }
  return *m_slots.at(static_cast<std::size_t>(m_slotMap[index]));
}

void ServiceData::ForEach(const std::function<void(CommunicationSlot&)>& operation) const {
  for (const auto& slot : m_slots) {
    try {
      operation(*slot);
    } catch (const InvalidWordIndex&) {
    }
  }
}

}  // namespace detail
}  // namespace CS
}  // namespace Tag
