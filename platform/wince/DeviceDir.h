// The device directory: the one folder that holds the panel's persistent
// device state (file-backed registry, NVRAM and flash images, simulated board
// settings, lock files) and under which device paths such as
// "\Storage Card\x" are mapped.
#pragma once

#include <string>

namespace wince {

// The device directory: KAVENO_DEVICE_DIR when set and not empty, otherwise
// "$XDG_DATA_HOME/kaveno/device" (XDG_DATA_HOME defaulting to
// "$HOME/.local/share"). The folder and its parents are created when missing.
// The environment is read on every call, so a test may point the variable at
// its own folder before it first touches the device. Never ends in "/".
// Throws std::runtime_error when the folder cannot be created.
std::string DeviceDir();

// The same folder without creating it (for readers that must not leave a
// folder behind when there is nothing to read).
std::string DeviceDirName();

// A path below the device directory: DeviceDir() + "/" + relative.
// The relative part is used as it is (no mapping, no case folding).
std::string DevicePath(const std::string& relative);

// Creates a folder and all its missing parents (like "mkdir -p").
// True when the folder exists afterwards.
bool MakeDirectories(const std::string& path);

}  // namespace wince
