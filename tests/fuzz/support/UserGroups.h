// The user section the targets of the user services set up: two groups, the
// first of which may do everything to both, as a standalone project file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FuzzSupport {

// Writes the bytes to path, making its folders first.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Writes the two groups' user section to path.
void WriteTwoUserGroups(const std::string& path);

}  // namespace FuzzSupport
