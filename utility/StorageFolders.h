// Removable and built-in storage (PC card, USB disk, SD card, flash disk) is
// mounted as a top-level folder whose name the registry configures. Before a
// file is opened, the runtime asks whether the storage that holds the path is
// present. Also the root of a path and a directory path made absolute.
#pragma once

#include <set>
#include <string>

#include "platform/wince/WinTypes.h"
#include "utility/Handle.h"

namespace KPN {
namespace Utility {

typedef std::set<std::string> StorageFolderSet;

// "\" and the value "Folder" of the key under HKEY_LOCAL_MACHINE, ASCII
// lower-cased; empty when the key or the value is missing or empty.
std::string ReadStorageFolder(const std::string& keyPath);
// Reads the four storage profiles; each folder f gives f and f + "2".
StorageFolderSet BuildStorageFolders();
// The process-wide set, built from the registry during static initialisation
// and never changed afterwards.
const StorageFolderSet& StorageFolders();

// True (and the folder) when the path lies on a storage folder of the set.
// Network paths and URLs never do.
bool GetStorageFolder(const StorageFolderSet& folders, const std::string& path, std::string& folder);
Handle<HANDLE, -1> OpenVolume(const std::string& folder);
// False only when the path lies on a known storage folder whose volume is
// not there (the medium was removed).
bool IsStorageAvailable(const std::string& path);

std::string GetPathRoot(const std::string& path);
// A leading backslash (unless the path starts with two) and a trailing
// separator.
std::string MakeRootedDirectory(const std::string& path);

}  // namespace Utility
}  // namespace KPN
