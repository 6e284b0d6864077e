/*
 * Polls a text file by its modification time and size, and sends its address and value pairs into
 * the simulated PLC when either differs from the last call.
 */
#include "platform/comm/kq/Simulation/ControlFile.h"

#include "platform/comm/kq/Simulation/SimulatedPlc.h"

#include <boost/algorithm/string/trim.hpp>

#include <fstream>

#include <sys/stat.h>

namespace kq {
namespace Simulation {

void ControlFile::Apply(SimulatedPlc& plc) {
  struct stat info;
  if (m_Path.empty() || stat(m_Path.c_str(), &info) != 0) return;
  const std::int64_t stamp = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  if (stamp == m_Stamp && info.st_size == m_Size) return;
  m_Stamp = stamp;
  m_Size = info.st_size;
  std::ifstream in(m_Path);
  std::string line;
  while (std::getline(in, line)) {
    // Only the first equals sign splits, so "A=b=c" gives address A the value "b=c".
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string address = boost::algorithm::trim_copy(line.substr(0, equals));
    // Parse does not trim, so without this "5 " would arrive as text, not as an integer.
    if (!address.empty()) plc.SetValue(address, PlcValue::Parse(boost::algorithm::trim_copy(line.substr(equals + 1))));
  }
}

}  // namespace Simulation
}  // namespace kq
