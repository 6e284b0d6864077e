// kdx.ini: the runtime's hand-edited tuning values and switches. Read once
// when the configuration loads, never written.
#pragma once

#include <cstdint>
#include <string>

#include "project/config/IniTree.h"

class RuntimeSettings {
 public:
  // path = directory + "kdx.ini"
  void SetPath(const std::string& directory);
  const std::string& GetPath() const { return m_path; }

  // Puts every known property with its default into the tree, in the order
  // of the known-settings table; existing properties get the default again.
  void InitDefaults();

  // Reads the file. A missing, unreadable or syntactically broken file gives
  // the defaults and succeeds; a category or property that the settings do
  // not know is shown in a message box and fails the load.
  bool Load();

  uint32_t GetUnsigned(const std::string& key, uint32_t def) const;
  bool GetBool(const std::string& key, bool def) const;
  int16_t GetShort(const std::string& key, int16_t def) const;
  std::string GetText(const std::string& key, const std::string& def) const;
  bool GetBoolEntry(const std::string& key, size_t n, bool def) const;

  const Config::Tree& GetTree() const { return m_tree; }

 private:
  std::string m_path;
  Config::Tree m_tree;
};
