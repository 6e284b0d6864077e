#include "platform/drivers/DriverSettings.h"

#include <cstdio>
#include <fstream>
#include <mutex>

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "platform/wince/DeviceDir.h"

namespace drivers {

namespace {

std::mutex& FileMutex() {
  static std::mutex m;
  return m;
}

boost::property_tree::ptree Load() {
  boost::property_tree::ptree tree;
  try {
    boost::property_tree::read_ini(SettingsPath(), tree);
  } catch (const std::exception&) {
    tree.clear();  // a missing or broken file is a board with defaults
  }
  return tree;
}

}  // namespace

std::string SettingsPath() { return wince::DevicePath("board.ini"); }

std::string GetSetting(const std::string& key, const std::string& def) {
  std::lock_guard<std::mutex> lock(FileMutex());
  return Load().get<std::string>(key, def);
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
  boost::property_tree::ptree tree = Load();
  tree.put(key, value);
  wince::MakeDirectories(wince::DeviceDir());
  const std::string path = SettingsPath();
  const std::string temp = path + ".tmp";
  try {
    boost::property_tree::write_ini(temp, tree);
    std::rename(temp.c_str(), path.c_str());
  } catch (const std::exception&) {
    std::remove(temp.c_str());
  }
}

void PutNumber(const std::string& key, uint32_t value) { PutSetting(key, std::to_string(value)); }

}  // namespace drivers
