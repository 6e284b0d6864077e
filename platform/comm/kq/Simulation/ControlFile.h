// Drives a simulated PLC from outside the process: whenever the control
// file changes, each of its "<address>=<value>" lines is stored into the PLC
// as if the PLC program wrote it (values as "Value.<address>" in comm.ini).
// End-to-end tests use it to raise requests of a running program's PLC.
#pragma once

#include <cstdint>
#include <string>

namespace kq {
namespace Simulation {

class SimulatedPlc;

class ControlFile {
 public:
  explicit ControlFile(const std::string& path) : m_Path(path) {}
  // Applies the file when it changed since the last call; nothing when it
  // is missing.
  void Apply(SimulatedPlc& plc);
  // Whether a file is named (and so looked at in every cycle).
  bool IsSet() const { return !m_Path.empty(); }

 private:
  std::string m_Path;
  std::int64_t m_Stamp = -1;
  std::int64_t m_Size = -1;
};

}  // namespace Simulation
}  // namespace kq
