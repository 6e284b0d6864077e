// The project's table of web visualisations ("visu.cnf"): a chain of binary
// records, each with a name, a group, the URL key under which browsers reach
// the visualisation and an optional password block.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace WebInterface {

struct VisuConfigEntry {
  std::string name;
  std::string urlKey;
  std::string group;
  std::array<std::uint8_t, 20> digest{};
  // Any digest byte set.
  bool requiresLogin = false;
};

typedef std::map<std::string, VisuConfigEntry> VisuConfigMap;

// Reads the table into the map (URL key as stored, case-sensitive; a later
// record with the same key wins). False when the file cannot be opened, a
// record is cut short, states a length above 255, or the chain leads back
// to a record already read or into the current one. Entries read before a
// failure stay. The path is consumed.
bool ReadVisuConfig(std::string& path, VisuConfigMap& entries);
// The same over the file's bytes.
bool ReadVisuConfigBytes(const std::vector<std::uint8_t>& bytes, VisuConfigMap& entries);

}  // namespace WebInterface
