#include "app/config/Configuration.h"

#include "project/ProjectAbs.h"
#include "utility/StringFunctions.h"

Configuration::Configuration(ProjectAbs& project) : Configuration(project, nullptr) {}

Configuration::Configuration(ProjectAbs& project, std::unique_ptr<AppState> store)
    : ConfigAbs(project, std::move(store)), m_tempDataFolder(false) {
  SetPaths(project);
}

Configuration::~Configuration() = default;

void Configuration::SetPaths(ProjectAbs& project) {
  if (project.IsSimulation())
    m_appStateDirectory = m_tempDataFolder.path + project.GetProjectBaseName();
  else
    m_appStateDirectory = project.GetDataDirectory();
  m_settingsDirectory = KPN::Utility::ReplaceAll(project.GetProjectDirectory() + "appl/", "\\", "/");
  m_store->SetPath(m_appStateDirectory);
  m_settings.SetPath(m_settingsDirectory);
}

void Configuration::SaveIfModified() {
  if (m_store->IsDirty()) m_store->Save(false);
}

bool Configuration::Load(const std::string& projectName, const uint8_t* header, bool& reset) {
  if (!m_store->Load(projectName, header, reset)) return false;
  return m_settings.Load();
}

void Configuration::SuspendSaving() { m_store->Defer(); }
void Configuration::ResumeSaving() { m_store->Resume(); }

void Configuration::WriteChanged(const char* key, uint32_t def, uint32_t value) {
  if (m_store->GetUnsigned(key, def) == value) return;
  m_store->SetUnsigned(key, value, true);
}

void Configuration::SetAlarmPriority(uint32_t v) { WriteChanged("General.AlarmPriority", 0, v); }
void Configuration::SetSummerTime(uint32_t v) { WriteChanged("General.SummerTime", 0, v); }
void Configuration::Set12HourClock(uint32_t v) { WriteChanged("General.12HourClock", 0, v); }
void Configuration::SetLanguage(uint32_t v) { WriteChanged("General.Language", 0, v); }
void Configuration::SetWindowFrameVisible(bool v) { m_store->SetBool("General.WindowFrameVisible", v, true); }
void Configuration::SetWindowPos(int32_t x, int32_t y) { m_store->SetWindowPos(x, y, false); }
void Configuration::SetUserLoggerActive(uint32_t v) { WriteChanged("General.UserLoggerActive", 1, v); }
void Configuration::SetAudioVolume(uint32_t v) { WriteChanged("General.AudioVolume", 100, v); }
void Configuration::SetCommunicationOff(uint32_t v) { WriteChanged("Communication.Off", 0, v); }
void Configuration::SetCommunicationQuiet(uint32_t v) { WriteChanged("Communication.Quiet", 0, v); }

void Configuration::SetCurrentConversion(uint16_t group, uint16_t position) {
  // Groups beyond the announced count are ignored by the store.
  if (group == 0xFFFF) return;
  m_store->SetConversion(group, position);
}

void Configuration::SetCurrentConversionCount(uint16_t count) { m_store->SetConversionCount(count); }

void Configuration::SetKeyboardPos(uint32_t id, uint16_t x, uint16_t y) { m_store->SetKeyboardPos(id, x, y, false); }

void Configuration::SetDialogPos(uint32_t id, uint16_t x, uint16_t y) { m_store->SetDialogPos(id, x, y, false); }

void Configuration::SetGraphRunning(uint16_t graph, bool running) {
  m_store->SetBoolEntry("General.GraphsRunning", graph, running);
}

void Configuration::SetGraphArchiveNo(uint16_t graph, uint16_t archiveNo) {
  m_store->SetU16Entry("General.GraphsArchiveNo", graph, archiveNo);
}

void Configuration::SetRecipe(uint16_t index, uint16_t value) { m_store->SetU16Entry("General.Recipes", index, value); }

void Configuration::SetOpenDefaultPrinter(std::string text) {
  m_store->SetText("General.KaveoOpenDefaultPrinter", text, true);
}

void Configuration::SetSdoNodeOff(unsigned node, uint16_t value) {
  if (node >= AppState::kSdoNodeCount || node >= m_store->GetCachedSdoNodes().size()) return;
  m_store->SetSdoNodeOff(node, value);
}

void Configuration::SetPdoOff(bool value) { m_store->SetPdoOff(value); }

KPN::Utility::TempDataFolder& Configuration::GetTempDataFolder() { return m_tempDataFolder; }
