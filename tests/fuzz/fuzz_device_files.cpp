// libFuzzer target for the files of the device folder. The first byte picks
// the file, the rest is its text: even, "board.ini" (the simulated board's
// settings), read through its typed getters and changed once; odd,
// "registry.txt" (the file-backed registry), walked key by key with every
// value queried, then changed and flushed. Every outcome but a crash, a
// leak or an undefined operation is fine.
#include "platform/drivers/DriverSettings.h"
#include "platform/wince/Registry.h"
#include "tests/fuzz/support/FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void ReadBoard() {
  for (const char* key : {"Board.Status", "Board.Info6", "Display.Width", "Nvram.Present", "Nvram.MaxAreaSize"}) {
    drivers::GetSetting(key, "x");
    drivers::GetNumber(key, 7);
  }
  drivers::PutNumber("Board.Status", 0);
}

void Walk(HKEY key, int depth) {
  for (DWORD i = 0; i < 64; ++i) {
    WCHAR name[256];
    DWORD length = 256, type = 0, size = 0;
    if (RegEnumValueW(key, i, name, &length, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::vector<BYTE> value(size + 1);
    DWORD room = DWORD(value.size());
    RegQueryValueExW(key, name, nullptr, &type, value.data(), &room);
  }
  for (DWORD i = 0; depth < 8 && i < 64; ++i) {
    WCHAR name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY child = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
      Walk(child, depth + 1);
      RegCloseKey(child);
    }
  }
}

void ReadRegistry() {
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) Walk(root, 0);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Dornvale\\Kaveno", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    const DWORD one = 1;
    RegSetValueExW(key, u"DragSensitivity", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegFlushKey(key);
    RegCloseKey(key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  FuzzSupport::Silence();
  static const bool placed = ::setenv("KAVENO_DEVICE_DIR", FuzzSupport::ScratchDir().c_str(), 1) == 0;
  if (!placed) std::abort();
  // A new file each time, so that the registry sees it changed.
  const std::string name = data[0] % 2 == 0 ? "board.ini" : "registry.txt";
  ::unlink((FuzzSupport::ScratchDir() + name).c_str());
  FuzzSupport::WriteInput(name, data + 1, size - 1);
  if (data[0] % 2 == 0)
    ReadBoard();
  else
    ReadRegistry();
  return 0;
}
