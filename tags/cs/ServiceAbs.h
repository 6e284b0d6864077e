#pragma once
// The control/status service: one communication slot per communication
// (control words, status words, date/time words) and the operations that
// set status bits on every communication at once. The runtime and daemon
// processes use ServiceKDX; the web-visualisation process ServiceKVB, whose
// status operations do nothing.

#include "platform/comm/kq/CommunicationProxy.h"
#include "tags/cs/CommunicationSlot.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class Value;

namespace Tag {
namespace CS {

class ServiceAbs {
 public:
  using DateTimePair = std::pair<std::unique_ptr<detail::DateTimeAbs>, std::unique_ptr<detail::DateTimeAbs>>;

  virtual ~ServiceAbs() = default;
  // Groups the words by their communication index (0xFF never reaches a
  // slot) and makes one slot per communication; called once.
  virtual void Setup(const std::vector<Value*>& control, const std::vector<Value*>& status,
                     const std::vector<Value*>& dateTime,
                     const std::vector<kq::CommunicationProxy>& communications) = 0;
  virtual void SetRecipeLoadedBySpecFunc(bool on) = 0;
  virtual void SetStatusWord1(std::uint16_t word) = 0;
  virtual void SetStatusWord0Bit2(bool on) = 0;
  virtual void SetStatusWord0Bit1(bool on) = 0;
  virtual void SetStatusWord2Bit1(bool on) = 0;
  virtual void SetStatusWord2Bit2(bool on) = 0;
  virtual void SetStatusWord2Bit4(bool on) = 0;
  virtual void SetStatusWord2Bit5(bool on) = 0;
  virtual void SetStatusWord0Bit4(bool on) = 0;
  // Bit n (n <= 7) of status word 6 in every slot.
  virtual void UpdateStatus(unsigned n, bool on) = 0;
  // Throw InvalidSlotIndex for a communication without slot.
  virtual detail::CommunicationSlot& GetSlot(unsigned index) = 0;
  virtual const detail::CommunicationSlot& GetSlot(unsigned index) const = 0;
  virtual Status& GetStatus(unsigned index) = 0;
  virtual const Status& GetStatus(unsigned index) const = 0;
  virtual DateTimePair& GetDateTime(unsigned index) = 0;
  virtual const DateTimePair& GetDateTime(unsigned index) const = 0;
  // False for an unknown slot or when the transfer failed.
  virtual bool ReadDateTime(unsigned index) = 0;
  virtual bool WriteDateTime(unsigned index) = 0;
  virtual void ResetModifierReferences() = 0;
  // One pass over every slot's handshake.
  virtual void EvaluateAll() = 0;
  virtual std::size_t GetSlotCount() const = 0;
};

}  // namespace CS
}  // namespace Tag
