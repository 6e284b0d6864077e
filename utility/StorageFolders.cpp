/*
 * Decides whether a path lies on configured storage and whether that storage answers. The folder
 * names are read from the registry once into a set of lower-case roots. IsStorageAvailable cuts a
 * path down to its root, looks it up there and, on a match, tries to open the volume. The last two
 * functions work on path text alone.
 */
#include "utility/StorageFolders.h"

#include "platform/wince/FileApi.h"
#include "utility/HandleFactories.h"
#include "utility/FileFunctions.h"
#include "utility/RegistryKey.h"
#include "utility/StringFunctions.h"

namespace KPN {
namespace Utility {

namespace {

// Built before main runs; reading the registry there is safe because the
// registry layer creates its state on first use.
const StorageFolderSet g_storageFolders = BuildStorageFolders();

}  // namespace

std::string ReadStorageFolder(const std::string& keyPath) {
  RegistryKey key(HKEY_LOCAL_MACHINE, keyPath.c_str(), false, false);
  std::string value;
  if (!key.IsOpen() || !key.ReadString("Folder", value) || value.empty()) return std::string();
  // "Hard Disk" becomes "\hard disk", the form in which GetStorageFolder looks up roots.
  return "\\" + ToLower(value);
}

StorageFolderSet BuildStorageFolders() {
  std::string pcCard = ReadStorageFolder("\\Drivers\\PCMCIA\\ATADisk");
  // The PCMCIA profile counts only when the ATADisk key yields no folder.
  if (pcCard.empty()) pcCard = ReadStorageFolder("\\System\\StorageManager\\Profiles\\PCMCIA");
  const std::string folders[] = {
      pcCard,
      ReadStorageFolder("\\System\\StorageManager\\Profiles\\USBHDProfile"),
      ReadStorageFolder("\\System\\StorageManager\\Profiles\\FlashDisk"),
      ReadStorageFolder("\\System\\StorageManager\\Profiles\\SDMemory"),
  };
  StorageFolderSet set;
  for (const std::string& f : folders) {
    // Without this check a missing profile would add an empty root and a bare "2".
    if (f.empty()) continue;
    set.insert(f);
    set.insert(f + "2");
  }
  return set;
}

// Static initialisers in other source files must not rely on this set, since the order of
// initialisation between files is not fixed.
const StorageFolderSet& StorageFolders() { return g_storageFolders; }

bool GetStorageFolder(const StorageFolderSet& folders, const std::string& path, std::string& folder) {
  if (path.find("\\\\") != std::string::npos || path.find("http:") != std::string::npos ||
      path.find("ftp:") != std::string::npos)
    return false;
  // The search starts at 1 to pass the leading backslash: "\Hard Disk\a.txt" is cut at 10 and
  // gives "\hard disk". The whole component must match, so a longer name with the same beginning
  // is not found.
  const size_t cut = path.find('\\', 1);
  const std::string root = ToLower(cut == std::string::npos ? path : path.substr(0, cut));
  if (!folders.count(root)) return false;
  folder = root;
  return true;
}

Handle<HANDLE, -1> OpenVolume(const std::string& folder) {
  // OPEN_EXISTING makes the open fail when the volume is absent instead of creating anything.
  return Utils::System::CreateFileHandle(folder + "\\VOL:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool IsStorageAvailable(const std::string& path) {
  std::string folder;
  // Paths outside the known storage folders count as available without any device being touched.
  if (!GetStorageFolder(StorageFolders(), path, folder)) return true;
  return OpenVolume(folder).IsValid();
}

std::string GetPathRoot(const std::string& path) {
  const size_t c = path.find("\\\\");
  if (c != std::string::npos) {
    // Starting at c + 2 steps over the opening pair, so "\\panel\share\dir" has its server end at
    // 7 and gives "\\panel\share".
    const size_t serverEnd = path.find('\\', c + 2);
    if (serverEnd == std::string::npos) return path;
    const std::string server = path.substr(0, serverEnd);
    const size_t shareEnd = path.find('\\', serverEnd + 2);
    return shareEnd == std::string::npos ? server : path.substr(0, shareEnd);
  }
  std::string t = path;
  for (char& ch : t)
    if (ch == '\\') ch = '/';
  if (t.empty() || t[0] != '/') return "/" + t;
  const size_t next = path.find('\\', 1);
  return next == std::string::npos ? t : path.substr(0, next);
}

std::string MakeRootedDirectory(const std::string& path) {
  if (path.compare(0, 2, "\\\\") == 0) return EnsureTrailingSlash(path);
  // The test for an empty path must come first, as it guards path[0]. "Temp" becomes "\Temp"
  // before the trailing separator is added.
  if (path.empty() || path[0] != '\\') return EnsureTrailingSlash("\\" + path);
  return EnsureTrailingSlash(path);
}

}  // namespace Utility
}  // namespace KPN
