#include "sf/SpecialFunctions.h"
#include "render/FunctionIds.h"

#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"

#include <cstdio>

namespace SF {

namespace {

const std::uint16_t EnterKeyId = Ids::EnterKey;
const std::uint16_t GraphConfirmationId = 0xFF00;

}  // namespace

SpecialFunctions::SpecialFunctions(const CallerMasks& masks) : m_masks(masks) { m_commands.reserve(320); }

bool SpecialFunctions::Register(std::uint16_t id, const Function& function) {
  return m_commands.emplace(id, function).second;
}

bool SpecialFunctions::RegisterPlcCommand(std::uint16_t id, const Function& function) {
  return m_plcCommands.emplace(id, function).second;
}

bool SpecialFunctions::IsCallerAllowed(std::uint16_t id, std::uint16_t caller) const {
  if (id == GraphConfirmationId && caller == static_cast<std::uint16_t>(Caller::Plc)) return false;
  if ((id >> 8) == 0xFF) return true;
  const CallerMasks::const_iterator mask = m_masks.find(id);
  if (mask == m_masks.end()) return false;
  return (mask->second & caller) != 0;
}

bool SpecialFunctions::Execute(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button,
                               Caller caller, std::int16_t value) {
  // A function run this way has nobody waiting for its completion.
  Completion none;
  return Run(id, first, second, button, caller, value, none);
}

bool SpecialFunctions::Run(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button, Caller caller,
                           std::int16_t value, Completion& completion) {
  const Table::iterator entry = m_commands.find(id);
  if (entry == m_commands.end()) {
    ReportUnknownFunction(id);
    return false;
  }
  if (!IsCallerAllowed(id, static_cast<std::uint16_t>(caller))) return false;
  if (caller == Caller::Screen) value = -1;
  entry->second(id, first, second, button, value, caller, completion);
  Trace(id, first, second);
  return true;
}

bool SpecialFunctions::Execute(std::uint16_t id, std::uint32_t parameter1, std::uint32_t parameter2, int caller,
                               std::int16_t value) {
  return Execute(id, Param(Param::Kind16, parameter1), Param(Param::Kind16, parameter2), nullptr,
                 static_cast<Caller>(caller), value);
}

bool SpecialFunctions::ExecuteFromPlc(std::uint16_t id, const Param& first, const Param& second, std::int16_t value,
                                      const Completion& completion) {
  Completion copy(completion);
  bool result;
  const Table::iterator entry = m_plcCommands.find(id);
  if (entry != m_plcCommands.end())
    result = entry->second(id, first, second, nullptr, value, Caller::Plc, copy);
  else
    // The command table's function gets the PLC's completion too, so
    // that one that finishes later (a synchronisation) completes the
    // command only when it is done.
    result = Run(id, first, second, nullptr, Caller::Plc, value, copy);
  if (copy) copy();
  return result;
}

void SpecialFunctions::ExecuteWithCompletion(std::uint16_t id, std::uint16_t parameter1, std::uint16_t parameter2,
                                             bool flag, const boost::function<void()>& completion) {
  ExecuteFromPlc(id, Param(Param::Kind16, parameter1), Param(Param::Kind16, parameter2), flag ? 1 : 0, completion);
}

void SpecialFunctions::ReportUnknownFunction(std::uint16_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(id));
  SystemMessage::FunctionNotSupported(text, SystemMessage::ActionContinue);
}

void SpecialFunctions::SetSecretEntryCheck(const boost::function<bool()>& check) { m_secretEntry = check; }

void SpecialFunctions::Trace(std::uint16_t id, const Param& first, const Param&) const {
  // The enter key's parameter is the key typed; it stays out of the log
  // while a password is being typed.
  const bool withKey = id == EnterKeyId && !(m_secretEntry && m_secretEntry());
  KPN_LOG(kq::Logger::Log::Test, "SpecialFunction")
      << id << "(" << (withKey ? std::to_string(first.GetNumber()) : std::string()) << ")\n";
}

}  // namespace SF
