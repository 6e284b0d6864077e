#pragma once
// The slots of a control/status service and their lookup by communication
// index.

#include "tags/cs/CommunicationSlot.h"

#include <functional>
#include <memory>
#include <vector>

namespace Tag {
namespace CS {
namespace detail {

class ServiceData {
 public:
  using ModifierFactory = std::function<std::shared_ptr<ControlModifierAbs>(CommunicationSlot&)>;

  void Setup(const std::vector<Value*>& control, const std::vector<Value*>& status, const std::vector<Value*>& dateTime,
             const std::vector<kq::CommunicationProxy>& communications, const ModifierFactory& makeModifier);
  // Throws InvalidSlotIndex.
  CommunicationSlot& FindEntry(unsigned index) const;
  // Runs the operation on every slot; a slot without the word is skipped.
  void ForEach(const std::function<void(CommunicationSlot&)>& operation) const;
  std::size_t GetSlotCount() const { return m_slots.size(); }

 private:
  std::vector<std::unique_ptr<CommunicationSlot>> m_slots;
  std::vector<int> m_slotMap;
};

}  // namespace detail
}  // namespace CS
}  // namespace Tag
