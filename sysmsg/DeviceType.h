// The raw facts of the device kind: the board's device type name and the
// family code of a name prefix.
#pragma once

#include <cstdint>
#include <string>

namespace DeviceType {

// Empty when the board gives no name.
std::string GetDeviceName();

// 0 "HK", 1 "HL", 2 "HM", 3 "Desktop", 4 any other prefix (whole,
// case-sensitive comparisons).
int32_t FamilyFromName(const std::string& prefix);

}  // namespace DeviceType
