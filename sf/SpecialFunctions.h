// The process's table of special functions: the command table that screens,
// scripts and the PLC run by id, the PLC command table of the few ids whose
// PLC variant differs, and the project's caller masks that decide which
// caller may run which id. Filled once by a table builder, read-only after.
#pragma once

#include "render/SpecialFunctionsAbs.h"

#include <boost/container/flat_map.hpp>

#include <cstdint>
#include <map>

namespace SF {

typedef std::map<std::uint16_t, std::uint8_t> CallerMasks;

// The function that waits for the operator's answer to its question, with
// the parameters it was called with.
struct PendingConfirmation {
  Param first;
  Param second;
  // 0 no answer yet, 1 yes or OK, 2 cancel.
  std::int32_t answer = 0;
  // 0xFFFF: none.
  std::uint16_t id = 0xFFFF;
};

class SpecialFunctions : public SpecialFunctionsAbs {
 public:
  typedef boost::container::flat_map<std::uint16_t, Function> Table;

  explicit SpecialFunctions(const CallerMasks& masks);

  // The first registration of an id wins; a later one is dropped.
  bool Register(std::uint16_t id, const Function& function);
  bool RegisterPlcCommand(std::uint16_t id, const Function& function);

  bool Execute(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button, Caller caller,
               std::int16_t value) override;
  bool Execute(std::uint16_t id, std::uint32_t parameter1, std::uint32_t parameter2, int caller,
               std::int16_t value) override;
  bool ExecuteFromPlc(std::uint16_t id, const Param& first, const Param& second, std::int16_t value,
                      const Completion& completion) override;
  void ExecuteWithCompletion(std::uint16_t id, std::uint16_t parameter1, std::uint16_t parameter2, bool flag,
                             const boost::function<void()>& completion) override;

  bool IsCallerAllowed(std::uint16_t id, std::uint16_t caller) const;
  // Tells whether the value being typed is a password, so that the trace
  // leaves the typed key out; set by the keyboard functions.
  void SetSecretEntryCheck(const boost::function<bool()>& check);

  // "The function < 0x.... > is not supported !" for the id.
  static void ReportUnknownFunction(std::uint16_t id);

  PendingConfirmation& GetPendingConfirmation() { return m_pending; }
  const Table& GetCommands() const { return m_commands; }
  const Table& GetPlcCommands() const { return m_plcCommands; }

 private:
  bool Run(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button, Caller caller,
           std::int16_t value, Completion& completion);
  void Trace(std::uint16_t id, const Param& first, const Param& second) const;

  Table m_commands;
  Table m_plcCommands;
  const CallerMasks m_masks;
  PendingConfirmation m_pending;
  boost::function<bool()> m_secretEntry;
};

}  // namespace SF
