#pragma once
// Brings every communication into the state the user left it in when the
// project starts: switched on or off by the stored mask (or all off), error
// reports suspended for the communication's start-up time, the CAN nodes
// and the PDO transfer on or off, and optionally a communication switched
// off while its connection cannot be established.

#include "platform/comm/kq/CommunicationProxy.h"

#include <boost/function.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Value;

namespace KPN {
namespace DeSer {
namespace Tag {

// The stored state and the services the modifier works with.
struct CommunicationStartState {
  std::uint32_t offMask = 0;
  bool allOff = false;
  bool turnOffOnConnectFail = false;
  std::uint8_t canIndex = 255;
  std::function<bool(unsigned node)> sdoNodeOff;
  bool pdoOff = false;

  // The communications in index order.
  std::vector<kq::CommunicationProxy> communications;
  // The StartupErrorDisableTime text of a communication.
  std::function<std::string(unsigned index)> startupErrorDisableText;
  // Internal tag by id (the communication-on, SDO-node-on and PDO-on flags).
  std::function<Value*(std::uint32_t tagId)> internalValue;
  // Sets the connection state value of a communication switched off.
  std::function<void(unsigned index)> markConnectionState;
  // Raises the information message (on the GUI thread).
  std::function<void(const std::string& text)> raiseInfo;
  // Reports a communication error ("Communication <i>: <text>: <detail>").
  std::function<void(unsigned index, const std::string& text, const std::string& detail)> reportError;
  // Starts a one-shot timer; 0 when none could be set.
  std::function<std::uint32_t(std::uint32_t delayMs, const boost::function<void()>& function)> startTimer;
};

class CommunicationsModifier {
 public:
  static constexpr std::uint32_t CommunicationOnFlagId = 0x1000000;
  static constexpr std::uint32_t SdoNodeOnFlagId = 0x1000012;
  static constexpr std::uint32_t PdoOnFlagId = 0x1000091;

  explicit CommunicationsModifier(CommunicationStartState state);

  void ModifyAll();
  void Modify(unsigned index);
  void SwitchOn(unsigned index);
  void SwitchOff(unsigned index);
  // Seconds; 0 for an empty or invalid text (the latter reported).
  std::int32_t GetStartupErrorDisableTime(unsigned index) const;
  // Nothing for zero or less seconds; the delay is clamped to the
  // timer's range.
  void SuspendErrorReporting(const kq::CommunicationProxy& proxy, std::int32_t seconds) const;
  void TurnOffCommunicationWhenEstablishingOfConnectionFails(unsigned index);

 private:
  kq::CommunicationProxy Proxy(unsigned index) const;
  void SetFlag(std::uint32_t tagId, bool on) const;

  CommunicationStartState m_state;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
