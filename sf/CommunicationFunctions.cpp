// The functions that switch the PLC communications: off and on, quiet,
// counters, CAN nodes and PDOs, Modbus stations, PTS values, and the
// start-up synchronisation of one sync slot.
#include "sf/Functors.h"

#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Manager.h"
#include "project/ProjectAbs.h"
#include "render/RunnerGUIImpl.h"
#include "project/config/ConfigAbs.h"
#include "project/values/Value.h"
#include "sysmsg/SystemMessage.h"
#include "userlog/UserLogger.h"
#include "tags/comm/CommunicationAccess.h"
#include "tags/startup/SlaveSyncer.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>

namespace SF {

namespace {

// How long a switch of a communication may take before the operator is told.
const unsigned SwitchTimeoutMs = 30000;
// CAN node numbers end at 127 (0 is the bus itself).
const unsigned HighestCanNode = 126;
// The driver command's sub-commands, as the start-up uses them.
const std::uint8_t SdoNodeSwitch = 1;
const std::uint8_t PdoSwitch = 2;
const std::uint8_t PtsFlush = 3;
const std::uint8_t ModbusStationSwitch = 4;

bool HasCommunication(unsigned number) { return number < kq::Manager::Instance().GetNumCommunications(); }

kq::CommunicationProxy Communication(unsigned number) {
  return kq::Manager::Instance().GetCommunication(static_cast<int>(number));
}

// -1 (a button) toggles; 1 sets; every other value clears.
bool NewState(bool current, std::int16_t value) { return value == -1 ? !current : value == 1; }

// Switches and waits until the manager has done it, for a long while at most.
void SwitchAndWait(unsigned number, const kq::Core::Command::SwitchAbs& command) {
  const boost::shared_ptr<kq::Core::Command::Completion> done = command.GetCompletion();
  Communication(number).Execute(command);
  bool result = false;
  if (done && !done->WaitFor(SwitchTimeoutMs, result))
    SystemMessage::Error(
        "Communication " + std::to_string(number) + " did not switch " + (command.IsOn() ? "on" : "off") + " in time",
        SystemMessage::ActionContinue);
}

UL::UserLogger* UserLog() { return UL::UserLogger::Instance(); }

ProjectAbs* Environment() {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  return runner ? runner->GetRuntimeEnvironment() : nullptr;
}

// The completion a start-up synchronisation takes over; it comes back on
// the GUI thread.
struct StartSyncDone {
  Completion completion;
  void operator()() const {
    if (completion) completion();
  }
};

struct PutStatusResetToNotifyQueue {
  StartSyncDone done;
  void operator()(bool) const { KPN::Utility::WorkQueue::Instance().Post(done); }
};

}  // namespace

bool SetCommunicationOff::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t value, Caller,
                                     Completion&) const {
  // The tag holds 1 while the communication runs, as the start-up sets it.
  if (!tag || !HasCommunication(number)) return false;
  const bool off = NewState(!tag->AsBool(), value);
  tag->Set(!off);
  if (off)
    SwitchAndWait(number, kq::Core::Command::CommunicationOff(0));
  else
    SwitchAndWait(number, kq::Core::Command::CommunicationOn(0));
  if (flag == 1) {
    // The start-up keeps a communication off whose bit is set.
    if (configuration) {
      std::uint32_t mask = configuration->GetCommunicationOff();
      mask = off ? (mask | (1u << number)) : (mask & ~(1u << number));
      configuration->SetCommunicationOff(mask);
    }
    if (UL::UserLogger* log = UserLog()) log->LogPersistent(number, !off);
  } else if (UL::UserLogger* log = UserLog()) {
    log->LogCommunicationOnOff(number, !off);
  }
  return true;
}

bool SetCommunicationQuiet::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t value,
                                       Caller, Completion&) const {
  if (!tag || !HasCommunication(number)) return false;
  tag->Set(NewState(tag->AsBool(), value));
  const bool quiet = tag->AsBool();
  if (quiet)
    Communication(number).Execute(kq::Core::Command::PlainCommandA());
  else
    Communication(number).Execute(kq::Core::Command::EnableErrorReporting());
  if (configuration) {
    std::uint32_t mask = configuration->GetCommunicationQuiet();
    mask = quiet ? (mask & ~(1u << number)) : (mask | (1u << number));
    configuration->SetCommunicationQuiet(mask);
  }
  if (UL::UserLogger* log = UserLog()) log->LogQuietOnOff(number, quiet);
  return true;
}

bool ResetCounter::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                              Completion&) const {
  if (HasCommunication(number)) Communication(number).Execute(kq::Core::Command::PlainCommandB());
  return true;
}

namespace {

// The CAN node or PDO switch: toggles the flag tag and tells the CAN communication.
bool SwitchCan(std::uint32_t tagId, std::uint8_t subCommand, std::uint8_t node, std::uint8_t flag,
               ConfigAbs* configuration, ProjectAbs* environment) {
  const std::uint8_t can = environment ? environment->GetNodeCommunicationIndex() : 0xFF;
  if (can == 0xFF || !HasCommunication(can)) return false;
  Value* tag = GetInternalValue(tagId);
  if (!tag) return false;
  const bool on = !tag->AsBool();
  const std::uint8_t payload = subCommand == SdoNodeSwitch ? std::uint8_t((node << 1) | (on ? 1 : 0)) : (on ? 1 : 0);
  Communication(can).Execute(kq::Core::Command::DriverCommand(subCommand, payload));
  tag->Set(on);
  if (flag == 1 && configuration) {
    if (subCommand == SdoNodeSwitch)
      configuration->SetSdoNodeOff(node, on ? 0 : 1);
    else
      configuration->SetPdoOff(!on);
  }
  return true;
}

}  // namespace

bool SetOnOffCanSdoNode::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                    Completion&) const {
  const std::uint8_t node = static_cast<std::uint8_t>(first.GetNumber() & 0xFF);
  // Beyond the last node the flag would be another tag's.
  if (node > HighestCanNode) return false;
  return SwitchCan(0x1000012 + node, SdoNodeSwitch, node, flag, configuration, Environment());
}

bool SetOnOffCanPdo::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                                Completion&) const {
  return SwitchCan(0x1000091, PdoSwitch, 0, flag, configuration, Environment());
}

bool FlushPtsValue::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                               Completion&) const {
  const unsigned count = kq::Manager::Instance().GetNumCommunications();
  for (unsigned i = 0; i < count; ++i) Communication(i).Execute(kq::Core::Command::DriverCommand(PtsFlush, 0));
  return true;
}

bool SetOnOffModbusStation::operator()(std::uint16_t, const Param& first, const Param& second, ButtonBase*,
                                       std::int16_t, Caller, Completion&) const {
  const unsigned communication = first.GetNumber() & 0xFF;
  const unsigned station = second.GetNumber() & 0xFF;
  if (communication >= 8 || !HasCommunication(communication)) return false;
  Value* tag = GetInternalValue(0x1000092 + communication * 8 + station / 32);
  if (!tag) return false;
  const std::uint32_t bit = 1u << (station % 32);
  const std::uint32_t bits = tag->GetUInt32() ^ bit;
  const bool on = (bits & bit) != 0;
  // The driver command carries the station and the new state.
  Communication(communication).Execute(kq::Core::Command::DriverCommand(ModbusStationSwitch, std::uint8_t(station)));
  Communication(communication).Execute(kq::Core::Command::DriverCommand(ModbusStationSwitch, on ? 1 : 0));
  tag->Set(static_cast<unsigned int>(bits));
  return true;
}

bool StartSync::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                           Completion& completion) const {
  const std::uint8_t slot = static_cast<std::uint8_t>(first.GetNumber() & 0xFF);
  Tag::CommunicationAccess::SyncSlot* slots = Tag::CommunicationAccess::Instance().GetSyncSlots();
  // Beyond the slots nothing starts; the caller completes as usual.
  if (slot >= Tag::CommunicationAccess::SyncSlotCount || !slots) return false;
  // The caller's completion comes only when the synchronisation has ended.
  PutStatusResetToNotifyQueue notify{StartSyncDone{completion}};
  completion.clear();
  return Tag::StartSlaveSync(slots, slot, notify);
}

}  // namespace SF
