// libFuzzer target for the runtime's INI settings files. The first byte
// picks the file, the rest is its text: even, kdx.ini (the tuning values,
// read once at start); odd, AppState (the state a running project keeps
// across restarts), loaded, read through every typed getter, changed and
// written back. Every outcome but a crash or an undefined operation is fine.
#include "project/config/AppStateFile.h"
#include "project/config/RuntimeSettings.h"
#include "tests/fuzz/support/FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Every key of a tree, dotted.
void Keys(const Config::Tree& tree, const std::string& prefix, std::vector<std::string>& keys) {
  for (const auto& child : tree) {
    if (child.first.find('.') != std::string::npos) continue;
    const std::string key = prefix.empty() ? child.first : prefix + "." + child.first;
    keys.push_back(key);
    Keys(child.second, key, keys);
  }
}

void ReadKdxIni(const std::string& dir) {
  RuntimeSettings settings;
  settings.SetPath(dir);
  settings.Load();
  std::vector<std::string> keys;
  Keys(settings.GetTree(), "", keys);
  for (const std::string& key : keys) {
    settings.GetUnsigned(key, 7);
    settings.GetBool(key, true);
    settings.GetShort(key, -3);
    settings.GetText(key, "x");
    settings.GetBoolEntry(key, 3, false);
  }
}

void ReadAppState(const std::string& dir) {
  static const std::vector<std::uint8_t> header(656, 0);
  AppStateFile state;
  state.SetPath(dir);
  bool reset = false;
  state.Load("fuzz", header.data(), reset);
  std::vector<std::string> keys;
  Keys(state.GetTree(), "", keys);
  for (const std::string& key : keys) {
    state.GetUnsigned(key, 7);
    state.GetBool(key, true);
    state.GetText(key, "x");
    state.GetU16Entry(key, 2, 5);
    state.GetBoolEntry(key, 3, false);
    state.GetU16List(key, {1, 2});
    state.CountEntries(key);
  }
  std::uint16_t x = 0, y = 0;
  std::int32_t wx = 0, wy = 0;
  state.GetKeyboardPos(1, x, y);
  state.GetDialogPos(2, x, y);
  state.GetWindowPos(wx, wy);
  state.SetConversion(3, 9);
  state.SetSdoNodeOff(126, 0);
  state.SetU16Entry("General.CurrentConversions", 40, 1);
  state.SetBoolEntry("Communication.SdoNodeOff", 200, true);
  state.FlushConversions();
  state.FlushSdoNodeOff();
  state.Save(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  FuzzSupport::Silence();
  const std::string& dir = FuzzSupport::ScratchDir();
  if (data[0] % 2 == 0) {
    FuzzSupport::WriteInput("kdx.ini", data + 1, size - 1);
    ReadKdxIni(dir);
  } else {
    FuzzSupport::WriteInput("AppState", data + 1, size - 1);
    ReadAppState(dir);
  }
  return 0;
}
