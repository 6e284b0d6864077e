// The simulated board's settings file "board.ini" in the device directory.
// Every read takes the file as it is now, so a test (or an operator) can
// change the board between two calls; writes go to a temporary file that is
// renamed over the old one.
#pragma once

#include <cstdint>
#include <string>

namespace drivers {

std::string SettingsPath();
std::string GetSetting(const std::string& key, const std::string& def);
uint32_t GetNumber(const std::string& key, uint32_t def);
void PutSetting(const std::string& key, const std::string& value);
void PutNumber(const std::string& key, uint32_t value);

}  // namespace drivers
