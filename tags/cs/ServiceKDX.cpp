#include "tags/cs/ServiceKDX.h"

#include "tags/cs/ControlModifierKDX.h"

namespace Tag {
namespace CS {

ServiceKDX::~ServiceKDX() { m_loop.Stop(); }

std::shared_ptr<detail::ControlModifierAbs> ServiceKDX::MakeModifier(detail::CommunicationSlot& slot) {
  return std::make_shared<detail::ControlModifierKDX>(slot.GetControl(), slot.GetStatus(), &slot.GetDateTime().first,
                                                      slot.GetCommunication(), *m_services, m_loop);
}

std::shared_ptr<detail::ControlModifierAbs> ServiceKVB::MakeModifier(detail::CommunicationSlot& slot) {
  return std::make_shared<detail::ControlModifierKVB>(slot.GetControl(), *m_services);
}

void ServiceKDX::SetBit(std::size_t word, std::uint16_t mask, bool on) {
  m_data.ForEach([&](detail::CommunicationSlot& slot) { slot.GetStatus().SetBits(word, mask, on); });
}

void ServiceKDX::SetStatusWord1(std::uint16_t word) {
  // Called when a screen change ends, on the GUI thread, which draws the
  // new screen next: the transfer does not hold it up.
  m_data.ForEach([&](detail::CommunicationSlot& slot) { slot.GetStatus().SetWithoutWaiting(1, word); });
}

void ServiceKDX::UpdateStatus(unsigned n, bool on) {
  m_data.ForEach([&](detail::CommunicationSlot& slot) { slot.GetStatus().SetWord6Bit(n, on); });
}

void ServiceKDX::SetRecipeLoadedBySpecFunc(bool on) {
  m_data.ForEach([&](detail::CommunicationSlot& slot) {
    if (slot.GetModifier() != nullptr) {
      slot.GetModifier()->SetRecipeLoadedBySpecFunc(on);
    }
  });
}

void ServiceKDX::EvaluateAll() {
  m_data.ForEach([&](detail::CommunicationSlot& slot) {
    if (slot.GetModifier() != nullptr) {
      slot.GetModifier()->Evaluate();
    }
  });
}

bool ServiceKDX::ReadDateTime(unsigned index) {
  try {
    detail::ControlModifierAbs* modifier = m_data.FindEntry(index).GetModifier();
    return modifier != nullptr && modifier->ReadDateTime();
  } catch (const InvalidSlotIndex&) {
    return false;
  }
}

bool ServiceKDX::WriteDateTime(unsigned index) {
  try {
    detail::ControlModifierAbs* modifier = m_data.FindEntry(index).GetModifier();
    return modifier != nullptr && modifier->WriteDateTime();
  } catch (const InvalidSlotIndex&) {
    return false;
  }
}

}  // namespace CS
}  // namespace Tag
