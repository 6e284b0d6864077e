#include "platform/drivers/DriverSettings.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "platform/wince/DeviceDir.h"
#include "platform/wince/FileReplace.h"

namespace drivers {

namespace {

// Threads of this process queue here; the lock file serialises processes
// that share the device directory (flock does not order the threads of one
// process that open the lock file each on their own).
std::mutex& FileMutex() {
  static std::mutex m;
  return m;
}

std::string LockPath() { return wince::DevicePath("board.lock"); }

// The settings as stored; false when the file is there but cannot be read
// as settings (a missing file is a board with defaults).
bool Load(boost::property_tree::ptree& tree) {
  tree.clear();
  std::ifstream in(SettingsPath());
  if (!in) return true;
  try {
    boost::property_tree::read_ini(in, tree);
  } catch (const std::exception&) {
    tree.clear();
    return false;
  }
  return true;
}

}  // namespace

std::string SettingsPath() { return wince::DevicePath("board.ini"); }

std::string GetSetting(const std::string& key, const std::string& def) {
  std::lock_guard<std::mutex> lock(FileMutex());
  boost::property_tree::ptree tree;
  Load(tree);
  return tree.get<std::string>(key, def);
}

uint32_t GetNumber(const std::string& key, uint32_t def) {
  const std::string text = GetSetting(key, "");
  if (text.empty()) return def;
  try {
    return static_cast<uint32_t>(std::stoul(text, nullptr, 0));
  } catch (const std::exception&) {
    return def;
  }
}

void PutSetting(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(FileMutex());
  wince::MakeDirectories(wince::DeviceDir());
  // Read, change and write under one lock, so that a writer in another
  // process never replaces the file with a copy that misses this key.
  const wince::FileLock processes(LockPath());
  boost::property_tree::ptree tree;
  // A file that is not settings was not written here: it stays for the
  // operator to mend rather than being replaced by this one key.
  if (!Load(tree)) return;
  tree.put(key, value);
  std::ostringstream text;
  boost::property_tree::write_ini(text, tree);
  wince::ReplaceFileContents(SettingsPath(), text.str());
}

void PutNumber(const std::string& key, uint32_t value) { PutSetting(key, std::to_string(value)); }

}  // namespace drivers
