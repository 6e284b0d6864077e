/*
 * Holds the settings of kdx.ini as a tree of text, built from a table of known keys and overlaid
 * with what the file says. The table is also the list of what the file may name, since Load
 * accepts only sections and keys that the defaults have already created. SetPath must come before
 * Load. The getters parse the text at each call and return the caller's fallback when the key is
 * absent or, for typed values, when its text does not parse.
 */
#include "project/config/RuntimeSettings.h"

#include <fstream>
#include <sstream>

#include <boost/filesystem.hpp>

#include "project/config/ConfigMessages.h"
#include "utility/FileFunctions.h"

namespace {

struct Known {
  const char* key;
  const char* def;
};

// Every property kdx.ini may name, in the order the defaults are created.
const Known kKnownSettings[] = {
    {"Performance.CreateGraphBufferOnDemand", "false"},
    {"Performance.ScreenCacheMaxCount", "-1"},
    {"Performance.OverlapCheck", "1"},
    {"Performance.MinimumFreeMemory", "3"},
    {"Performance.PrefetchingAfterDataSync", "false"},
    {"Scheduler.Strategy", "2"},
    {"Scheduler.QuantumVisualization", "100"},
    {"Scheduler.QuantumCommunication", "5"},
    {"Scheduler.QuantumSuspend", "5"},
    {"Communication.TurnCommOffOnConnectFail", "false"},
    {"Q2Q.RpcResponseTimeout", "1000"},
    {"Web.KVBMemoryThreshold", "20"},
    {"Web.MaxClients", "5"},
    {"Web.RedirectPort", "80"},
    {"Web.MaxRequestBody", "1048576"},
    {"General.WebcamTimeout", "10"},
    {"General.WebcamCaFile", ""},
    {"General.UseK8StringHandling", "false"},
    {"General.StreamButtonSecureWin32Touch", "false"},
    {"General.ShowProgressAnimationAtRecipe", "false"},
    {"General.AllowDataStoringOnBootDevice", "false"},
    {"General.BacklightVolatile", "false"},
};

bool IsDirectory(const std::string& path) {
  // With the error code the query does not throw; a path that cannot be examined counts as no
  // directory.
  boost::system::error_code ec;
  return !path.empty() && boost::filesystem::is_directory(path, ec);
}

}  // namespace

// The directory must bring its own trailing separator, as none is added.
void RuntimeSettings::SetPath(const std::string& directory) { m_path = directory + "kdx.ini"; }

void RuntimeSettings::InitDefaults() {
  // The tree of the defaults is made once: every load of a project asks
  // for it, and copying it costs less than putting each path again.
  static const Config::Tree defaults = [] {
    Config::Tree tree;
    for (const Known& k : kKnownSettings) tree.put(k.key, k.def);
    return tree;
  }();
  if (m_tree.empty()) {
    m_tree = defaults;
    return;
  }
  // On a filled tree, put overwrites the known keys and leaves other entries in place.
  for (const Known& k : kKnownSettings) m_tree.put(k.key, k.def);
}

bool RuntimeSettings::Load() {
  const std::string file = KPN::Utility::NativeFileName(m_path);
  if (IsDirectory(file)) {
    InitDefaults();
    return true;
  }
  std::stringstream content;
  {
    std::ifstream in(file, std::ios::binary);
    // If the file cannot be opened, content stays empty, the loop below finds no sections and the
    // defaults stand.
    if (in) content << in.rdbuf();
  }
  Config::Tree parsed;
  // A broken file is treated like a missing one: the panel must still start.
  if (!Config::ReadIni(content, parsed)) {
    InitDefaults();
    return true;
  }
  // Clearing first drops values of an earlier load, so a key since removed from the file returns
  // to its default. It also lets InitDefaults take its quick copy.
  m_tree.clear();
  InitDefaults();
  for (const auto& section : parsed) {
    if (section.second.empty()) continue;  // a key before the first section
    // The zero character as path separator keeps a dot in a section name from being read as a
    // level: "[Web.MaxClients]" is looked up as one name and rejected.
    boost::optional<Config::Tree&> category = m_tree.get_child_optional(Config::Tree::path_type(section.first, '\0'));
    if (!category) {
      Config::ShowSettingsError("Error in kdx.ini: Category '" + section.first + "' is unknown!");
      // A failed load is not rolled back: the values accepted before the unknown name stay in the
      // tree.
      return false;
    }
    for (const auto& key : section.second) {
      boost::optional<Config::Tree&> property = category->get_child_optional(Config::Tree::path_type(key.first, '\0'));
      if (!property) {
        Config::ShowSettingsError("Error in kdx.ini: Property '" + key.first + "' is unknown!");
        return false;
      }
      // The text is stored without a type check. A malformed number therefore passes the load and
      // shows only as the fallback in the getter.
      property->put_value(key.second.data());
      Config::LogAcceptedSetting(section.first + "." + key.first, key.second.data());
    }
  }
  return true;
}

uint32_t RuntimeSettings::GetUnsigned(const std::string& key, uint32_t def) const {
  std::optional<std::string> text = Config::GetText(m_tree, key);
  if (!text) return def;
  return Config::ParseUnsigned(*text).value_or(def);
}

bool RuntimeSettings::GetBool(const std::string& key, bool def) const {
  std::optional<std::string> text = Config::GetText(m_tree, key);
  if (!text) return def;
  return Config::ParseBool(*text).value_or(def);
}

int16_t RuntimeSettings::GetShort(const std::string& key, int16_t def) const {
  std::optional<std::string> text = Config::GetText(m_tree, key);
  if (!text) return def;
  return Config::ParseShort(*text).value_or(def);
}

std::string RuntimeSettings::GetText(const std::string& key, const std::string& def) const {
  // Unlike the typed getters, this one returns an empty value as it is; def stands in only for an
  // absent key.
  return Config::GetText(m_tree, key).value_or(def);
}

bool RuntimeSettings::GetBoolEntry(const std::string& key, size_t n, bool def) const {
  std::optional<std::string> text = Config::GetText(m_tree, key);
  if (!text) return def;
  // With "1 0 1", entry 1 is false and entry 3 gives def. A word other than 0 or 1 ends the list,
  // so entries from there on give def too.
  std::optional<uint32_t> v = Config::ListEntry(*text, n, 1);
  return v ? *v == 1 : def;
}
