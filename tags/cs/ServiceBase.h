#pragma once
// What both control/status services share: the slots, their set-up with a
// modifier per slot, and the getters.

#include "tags/cs/HandshakeServicesAbs.h"
#include "tags/cs/ServiceAbs.h"
#include "tags/cs/ServiceData.h"

namespace Tag {
namespace CS {

class ServiceBase : public ServiceAbs {
 public:
  // services: what the PLC's requests start, not owned; null: the null
  // services.
  explicit ServiceBase(HandshakeServicesAbs* services = nullptr)
      : m_services(services != nullptr ? services : &m_nullServices) {}
  // The same, kept as long as the service lives.
  explicit ServiceBase(const std::shared_ptr<HandshakeServicesAbs>& services)
      : m_ownedServices(services), m_services(services ? services.get() : &m_nullServices) {}

  void Setup(const std::vector<Value*>& control, const std::vector<Value*>& status, const std::vector<Value*>& dateTime,
             const std::vector<kq::CommunicationProxy>& communications) override {
    m_data.Setup(control, status, dateTime, communications,
                 [this](detail::CommunicationSlot& slot) { return MakeModifier(slot); });
  }
  detail::CommunicationSlot& GetSlot(unsigned index) override { return m_data.FindEntry(index); }
  const detail::CommunicationSlot& GetSlot(unsigned index) const override { return m_data.FindEntry(index); }
  Status& GetStatus(unsigned index) override { return GetSlot(index).GetStatus(); }
  const Status& GetStatus(unsigned index) const override { return GetSlot(index).GetStatus(); }
  DateTimePair& GetDateTime(unsigned index) override { return GetSlot(index).GetDateTime(); }
  const DateTimePair& GetDateTime(unsigned index) const override { return GetSlot(index).GetDateTime(); }
  void ResetModifierReferences() override {
    m_data.ForEach([](detail::CommunicationSlot& slot) { slot.SetCommunication(kq::CommunicationProxy()); });
  }
  std::size_t GetSlotCount() const override { return m_data.GetSlotCount(); }

 protected:
  virtual std::shared_ptr<detail::ControlModifierAbs> MakeModifier(detail::CommunicationSlot& slot) = 0;

  HandshakeServicesNull m_nullServices;
  std::shared_ptr<HandshakeServicesAbs> m_ownedServices;
  HandshakeServicesAbs* m_services;
  detail::ServiceData m_data;
};

// The web-visualisation process: slots and getters work, the touch lock
// follows the PLC, status operations and date/time transfers do nothing.
class ServiceKVB : public ServiceBase {
 public:
  using ServiceBase::ServiceBase;

  void SetRecipeLoadedBySpecFunc(bool) override {}
  void SetStatusWord1(std::uint16_t) override {}
  void SetStatusWord0Bit2(bool) override {}
  void SetStatusWord0Bit1(bool) override {}
  void SetStatusWord2Bit1(bool) override {}
  void SetStatusWord2Bit2(bool) override {}
  void SetStatusWord2Bit4(bool) override {}
  void SetStatusWord2Bit5(bool) override {}
  void SetStatusWord0Bit4(bool) override {}
  void UpdateStatus(unsigned, bool) override {}
  bool ReadDateTime(unsigned) override { return false; }
  bool WriteDateTime(unsigned) override { return false; }
  void EvaluateAll() override {}

 protected:
  std::shared_ptr<detail::ControlModifierAbs> MakeModifier(detail::CommunicationSlot& slot) override;
};

}  // namespace CS
}  // namespace Tag
