// What the settings reader tells the operator and the log.
#pragma once

#include <string>

namespace Config {

// Message box "Error" with OK/Cancel and the stop icon; the answer is unused.
void ShowSettingsError(const std::string& text);
// One line "<dotted key>:<value>" on channel "Settings" at level Test.
void LogAcceptedSetting(const std::string& key, const std::string& value);

}  // namespace Config
