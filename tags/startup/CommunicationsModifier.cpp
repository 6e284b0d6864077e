/*
 * Applies the stored start state by executing commands on the communication proxies and setting
 * internal flag tags to match. Modify handles one index: connection callback first if wanted, then
 * the on flag, then the switch itself, and for the CAN index also the node and PDO switches.
 * Connection callbacks and timer functions can outlive the modifier, which the starter creates as
 * a temporary, so they capture copies and never this.
 */
#include "tags/startup/CommunicationsModifier.h"

#include "platform/comm/KQL/Exception.h"
#include "platform/comm/kq/Core/Command/Commands.h"
#include "project/values/Value.h"
#include "utility/WorkQueue.h"

#include <limits>

namespace KPN {
namespace DeSer {
namespace Tag {

namespace {

// The driver-specific payloads of the CAN communication.
constexpr std::uint8_t SdoNodeSwitch = 1;
constexpr std::uint8_t PdoSwitch = 2;

}  // namespace

CommunicationsModifier::CommunicationsModifier(CommunicationStartState state) : m_state(std::move(state)) {}

kq::CommunicationProxy CommunicationsModifier::Proxy(unsigned index) const {
  return index < m_state.communications.size() ? m_state.communications[index] : kq::CommunicationProxy();
}

void CommunicationsModifier::SetFlag(std::uint32_t tagId, bool on) const {
  // The flag tag is optional: without a lookup function or a value for the id, nothing is set.
  Value* value = m_state.internalValue ? m_state.internalValue(tagId) : nullptr;
  if (value != nullptr) {
    value->Set(on);
  }
}

void CommunicationsModifier::ModifyAll() {
  for (unsigned i = 0; i < m_state.communications.size(); ++i) {
    Modify(i);
  }
}

void CommunicationsModifier::Modify(unsigned index) {
  if (m_state.turnOffOnConnectFail) {
    TurnOffCommunicationWhenEstablishingOfConnectionFails(index);
  }
  // Bit i of the mask switches communication i off: a mask of 5 turns off 0 and 2. The index test
  // comes first because shifting a 32-bit value by 32 or more is undefined; from index 32 on only
  // allOff counts.
  const bool off = (index < 32 && (m_state.offMask >> index) & 1u) || m_state.allOff;
  SetFlag(CommunicationOnFlagId + index, !off);
  if (off) {
    SwitchOff(index);
  } else {
    SwitchOn(index);
  }
  if (index != m_state.canIndex) {
    return;
  }
  const kq::CommunicationProxy proxy = Proxy(index);
  // The node flags run from 0x1000012 to 0x1000090, directly below the PDO flag at 0x1000091, so
  // one more node would overwrite that flag. Node 5 switched on is sent as 11, node 126 switched
  // off as 252.
  for (unsigned node = 0; node <= 126; ++node) {
    const bool on = !(m_state.sdoNodeOff && m_state.sdoNodeOff(node));
    SetFlag(SdoNodeOnFlagId + node, on);
    // Payload: which switch, then node number and state packed in one byte.
    proxy.Execute(kq::Core::Command::DriverCommand(SdoNodeSwitch, std::uint8_t((node << 1) | (on ? 1 : 0))));
  }
  SetFlag(PdoOnFlagId, !m_state.pdoOff);
  proxy.Execute(kq::Core::Command::DriverCommand(PdoSwitch, m_state.pdoOff ? 0 : 1));
}

void CommunicationsModifier::SwitchOn(unsigned index) {
  const kq::CommunicationProxy proxy = Proxy(index);
  // Comes before the on command, so that errors of the connection attempt already fall into the
  // suspended time.
  SuspendErrorReporting(proxy, GetStartupErrorDisableTime(index));
  proxy.Execute(kq::Core::Command::CommunicationOn(0));
}

void CommunicationsModifier::SwitchOff(unsigned index) {
  const kq::CommunicationProxy proxy = Proxy(index);
  SuspendErrorReporting(proxy, GetStartupErrorDisableTime(index));
  proxy.Execute(kq::Core::Command::CommunicationOff(0));
  if (m_state.markConnectionState) {
    m_state.markConnectionState(index);
  }
}

std::int32_t CommunicationsModifier::GetStartupErrorDisableTime(unsigned index) const {
  const std::string text = m_state.startupErrorDisableText ? m_state.startupErrorDisableText(index) : std::string();
  if (text.empty()) {
    return 0;
  }
  try {
    return KQL::ToInt32(text);
  } catch (const KQL::BadConversion& e) {
    if (m_state.reportError) {
      m_state.reportError(index, "StartupErrorDisableTime is invalid", e.what());
    }
    // An unreadable text counts as no suspension, so a bad setting is reported but does not stop
    // the start-up.
    return 0;
  }
}

void CommunicationsModifier::SuspendErrorReporting(const kq::CommunicationProxy& proxy, std::int32_t seconds) const {
  if (seconds <= 0 || !proxy) {
    return;
  }
  proxy.Execute(kq::Core::Command::PlainCommandA());
  const std::uint32_t limit = std::numeric_limits<std::uint32_t>::max() / 1000u;
  // Clamped before multiplying, since the product must fit 32 bits: 30 seconds give 30000 ms,
  // while anything above 4294967 seconds gives 4294967000 ms.
  const std::uint32_t delay = std::min(static_cast<std::uint32_t>(seconds), limit) * 1000u;
  if (m_state.startTimer) {
    kq::CommunicationProxy held = proxy;
    m_state.startTimer(delay, [held]() { held.Execute(kq::Core::Command::EnableErrorReporting()); });
  }
}

void CommunicationsModifier::TurnOffCommunicationWhenEstablishingOfConnectionFails(unsigned index) {
  const kq::CommunicationProxy proxy = Proxy(index);
  if (!proxy) {
    return;
  }
  std::string name;
  proxy.Execute(kq::Core::Command::TextQuery(&name));
  if (name.size() > 255) {
    name.resize(255);
  }
  const std::string message = "Communication '" + name +
                              "' will be turned off because the connection could not be established. No errors "
                              "will be reported until a connection could be established";
  Value* flag = m_state.internalValue ? m_state.internalValue(CommunicationOnFlagId + index) : nullptr;
  // The communication is given this callback, so the callback refers to it only weakly and does
  // not itself keep it alive. The flag is a plain pointer: its Value must live as long as the
  // callback can be called.
  const kq::CommunicationProxyWeak weak(proxy);
  const std::function<void(const std::string&)> raiseInfo = m_state.raiseInfo;
  boost::function<void(bool)> callback = [weak, message, flag, raiseInfo](bool established) {
    if (established) {
      if (flag != nullptr) {
        flag->Set(true);
      }
      if (kq::CommunicationProxy communication = weak.Lock()) {
        communication.Execute(kq::Core::Command::CommunicationOn(0));
      }
      return;
    }
    kq::CommunicationProxy communication = weak.Lock();
    if (!communication) {
      return;
    }
    kq::Core::Command::FlagCommandA state;
    communication.Execute(state);
    // With a zero flag the failure changes nothing: the on flag stays, no off command is sent and
    // no message is raised.
    if (state.flag == 0) {
      return;
    }
    if (flag != nullptr) {
      flag->Set(false);
    }
    communication.Execute(kq::Core::Command::CommunicationOff(0));
    if (raiseInfo) {
      // Posted rather than called here, so the message does not hold up the thread that reports
      // the failed connection.
      KPN::Utility::WorkQueue::Instance().Post([raiseInfo, message]() { raiseInfo(message); });
    }
  };
  proxy.Execute(kq::Core::Command::ConnectionCallback(callback));
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
