#pragma once
// The control/status service of the runtime and daemon processes.

#include "tags/cs/DateTimeWriteLoop.h"
#include "tags/cs/ServiceBase.h"

namespace Tag {
namespace CS {

class ServiceKDX : public ServiceBase {
 public:
  using ServiceBase::ServiceBase;
  // Ends the date/time write loop before the slots it uses go away.
  ~ServiceKDX() override;

  void SetRecipeLoadedBySpecFunc(bool on) override;
  void SetStatusWord1(std::uint16_t word) override;
  void SetStatusWord0Bit2(bool on) override { SetBit(0, 0x0004, on); }
  void SetStatusWord0Bit1(bool on) override { SetBit(0, 0x0002, on); }
  void SetStatusWord2Bit1(bool on) override { SetBit(2, 0x0002, on); }
  void SetStatusWord2Bit2(bool on) override { SetBit(2, 0x0004, on); }
  void SetStatusWord2Bit4(bool on) override { SetBit(2, 0x0010, on); }
  void SetStatusWord2Bit5(bool on) override { SetBit(2, 0x0020, on); }
  void SetStatusWord0Bit4(bool on) override { SetBit(0, 0x0010, on); }
  void UpdateStatus(unsigned n, bool on) override;
  bool ReadDateTime(unsigned index) override;
  bool WriteDateTime(unsigned index) override;
  void EvaluateAll() override;

  detail::DateTimeWriteLoop& GetDateTimeWriteLoop() { return m_loop; }

 protected:
  std::shared_ptr<detail::ControlModifierAbs> MakeModifier(detail::CommunicationSlot& slot) override;

 private:
  void SetBit(std::size_t word, std::uint16_t mask, bool on);

  detail::DateTimeWriteLoop m_loop;
};

}  // namespace CS
}  // namespace Tag
