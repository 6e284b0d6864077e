// The texts of the system keys of the screen keyboards and key items:
// character keys show their character, every other key the text that the
// project's "syskeytext.xml" gives for the current language.
#pragma once

#include <cstdint>
#include <string>

namespace KPN {
namespace SysKeyText {

// Replaces the table with the texts of dir/syskeytext.xml; a missing or
// unusable file returns false and keeps the table.
bool Load(const std::string& directory);
bool HasKeyText(uint32_t keyId, uint32_t character);
std::string& GetKeyText(std::string& out, uint32_t keyId, uint32_t character);
// Empties the table (start-up state).
void Clear();

}  // namespace SysKeyText
}  // namespace KPN
