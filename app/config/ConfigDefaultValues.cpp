#include "app/config/ConfigDefaultValues.h"

ConfigDefaultValues::ConfigDefaultValues(ProjectAbs& project) : ConfigAbs(project), m_tempDataFolder(false) {}

ConfigDefaultValues::~ConfigDefaultValues() = default;

bool ConfigDefaultValues::Load(const std::string& projectName, const uint8_t* header, bool& reset) {
  reset = true;
  // The store has no path, so the reset's save reaches no file.
  m_store->ResetToDefaults(projectName, header);
  m_settings.InitDefaults();
  return true;
}

KPN::Utility::TempDataFolder& ConfigDefaultValues::GetTempDataFolder() { return m_tempDataFolder; }
