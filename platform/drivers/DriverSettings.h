// The simulated board's settings file "board.ini" in the device directory.
// Every read takes the file as it is now, so a test (or an operator) can
// change the board between two calls. A write re-reads, changes and replaces
// the file whole under the lock file "board.lock", so writers in several
// processes keep each other's keys and a crash leaves the old or new file.
#pragma once

#include <cstdint>
#include <string>

namespace drivers {

std::string SettingsPath();
std::string GetSetting(const std::string& key, const std::string& def);
uint32_t GetNumber(const std::string& key, uint32_t def);
void PutSetting(const std::string& key, const std::string& value);
void PutNumber(const std::string& key, uint32_t value);

// While one is open on the calling thread, the file is looked at once: the
// reads of one driver call (its opening, its request, its closing) see the
// settings as they were at the first of them, and as its own writes left
// them, instead of asking for the file's changes at every key.
class SettingsLook {
 public:
  SettingsLook();
  ~SettingsLook();
  SettingsLook(const SettingsLook&) = delete;
  SettingsLook& operator=(const SettingsLook&) = delete;
};

// From HoldWrites on, this process's writes change what it reads back at
// once but reach the file only at WriteHeld, all in one replacement (a
// start keeps the file's flush off the way to its first frame). A process
// that ends before WriteHeld leaves the file as it was before them.
void HoldWrites();
void WriteHeld();

}  // namespace drivers
