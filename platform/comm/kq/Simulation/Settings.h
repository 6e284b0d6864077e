// The simulated PLC's settings of one communication, as its comm.ini
// section gives them (see platform/comm/README.md).
#pragma once

#include "platform/comm/kq/Simulation/Dynamics.h"
#include "platform/comm/kq/Simulation/PlcValue.h"
#include "platform/comm/kq/Utility/PropertyBag.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kq {
namespace Simulation {

struct Settings {
  std::string name;
  std::uint32_t kind = 0x00010101;
  unsigned updateCycleMs = 100;
  unsigned syncTimeoutMs = 5000;
  std::set<std::string> missing;
  std::set<std::string> writeOnly;
  std::set<std::string> failRead;
  std::set<std::string> rejected;
  std::map<std::string, unsigned> blockReadMs;
  std::map<std::string, std::uint32_t> access;
  std::map<std::string, PlcValue> initial;
  bool connectionLost = false;
  unsigned errorIntervalMs = 1000;
  std::uint32_t errorKind = 3;
  std::string errorText;
  bool refuseCreation = false;
  std::string refuseText;
  // Outside control: values the PLC takes over while it runs, and a file
  // that gets every line of the record as it happens.
  std::string controlFile;
  std::string recordFile;
  // The PLC program's moving values, and the reasons of rules that did
  // not parse (the communication reports each once).
  std::vector<DynamicRule> dynamics;
  std::vector<std::string> dynamicsErrors;

  // Reads the text entries of a communication property bag; numbers
  // that do not parse keep their defaults.
  static Settings FromBag(const CommunicationPropertyBag& bag);
};

}  // namespace Simulation
}  // namespace kq
