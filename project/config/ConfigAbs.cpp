/*
 * Answers questions about the configuration by looking up a dotted key in one of two places:
 * m_store for the persistent application state, m_settings for the values of kdx.ini. The last
 * argument of a lookup is its fallback. The constructor fixes the path of comm.ini and creates the
 * state store, but gives m_settings neither a path nor content. Until a derived class loads it,
 * its getters return the fallbacks written here. Nothing is cached in this class, so a changed
 * value shows at the next call.
 */
#include "project/config/ConfigAbs.h"

#include "project/config/AppStateFile.h"
#include "project/ProjectAbs.h"
#include "utility/StringFunctions.h"

// The project directory must end with a separator, since "appl/" is appended directly: "C:\proj\"
// becomes "C:/proj/appl/comm.ini". The store handed in is moved into m_unusedStore, so it lives as
// long as this object although no getter here asks it.
ConfigAbs::ConfigAbs(ProjectAbs& project, std::unique_ptr<AppState> unusedStore)
    : m_commIniPath(KPN::Utility::ReplaceAll(project.GetProjectDirectory() + "appl/", "\\", "/") + "comm.ini"),
      m_store(new AppStateFile()),
      m_unusedStore(std::move(unusedStore)) {}

// Destroying m_store runs the destructor of AppStateFile, which saves the state, so the end of
// this object can still write to the file.
ConfigAbs::~ConfigAbs() = default;

const std::string& ConfigAbs::GetCommIniPath() const { return m_commIniPath; }
// This flag and the next two are kept as numbers, and every value other than 0 counts as true.
bool ConfigAbs::GetAlarmPriority() const { return m_store->GetUnsigned("General.AlarmPriority", 0) != 0; }
bool ConfigAbs::GetSummerTime() const { return m_store->GetUnsigned("General.SummerTime", 0) != 0; }
bool ConfigAbs::Get12HourClock() const { return m_store->GetUnsigned("General.12HourClock", 0) != 0; }
// Only the low 16 bits survive the cast: a stored 65537 would come back as 1.
uint16_t ConfigAbs::GetLanguage() const { return static_cast<uint16_t>(m_store->GetUnsigned("General.Language", 0)); }
bool ConfigAbs::GetWindowFrameVisible() const { return m_store->GetBool("General.WindowFrameVisible", true); }
bool ConfigAbs::GetWindowPos(int32_t& x, int32_t& y) const { return m_store->GetWindowPos(x, y); }
bool ConfigAbs::GetUserLoggerActive() const { return m_store->GetBool("General.UserLoggerActive", true); }
bool ConfigAbs::GetOverflowPlacement() const { return m_store->GetBool("General.OverflowPlacement", false); }
uint32_t ConfigAbs::GetAudioVolume() const { return m_store->GetUnsigned("General.AudioVolume", 100); }
uint32_t ConfigAbs::GetCommunicationOff() const { return m_store->GetUnsigned("Communication.Off", 0); }
uint32_t ConfigAbs::GetCommunicationQuiet() const { return m_store->GetUnsigned("Communication.Quiet", 0); }
uint16_t ConfigAbs::GetCurrentConversion(uint16_t group) const {
  // 0xFFFF never reaches the list; it yields position 0, the same as the fallback for a group
  // without an entry.
  if (group == 0xFFFF) return 0;
  return m_store->GetU16Entry("General.CurrentConversions", group, 0);
}
bool ConfigAbs::GetKeyboardPos(uint32_t id, uint16_t& x, uint16_t& y) const {
  return m_store->GetKeyboardPos(id, x, y);
}
bool ConfigAbs::GetDialogPos(uint32_t id, uint16_t& x, uint16_t& y) const { return m_store->GetDialogPos(id, x, y); }
// The fallbacks of the m_settings getters repeat the defaults in the table of RuntimeSettings.cpp.
// The table serves a key that kdx.ini leaves out, the fallback a value that does not parse, so
// "Strategy=fast" gives 2. Change both together.
uint32_t ConfigAbs::GetSchedulerStrategy() const { return m_settings.GetUnsigned("Scheduler.Strategy", 2); }
uint32_t ConfigAbs::GetSchedulerQuantumVisualization() const {
  return m_settings.GetUnsigned("Scheduler.QuantumVisualization", 100);
}
uint32_t ConfigAbs::GetSchedulerQuantumCommunication() const {
  return m_settings.GetUnsigned("Scheduler.QuantumCommunication", 5);
}
uint32_t ConfigAbs::GetSchedulerQuantumSuspend() const { return m_settings.GetUnsigned("Scheduler.QuantumSuspend", 5); }
bool ConfigAbs::GetTurnCommOffOnConnectFail() const {
  return m_settings.GetBool("Communication.TurnCommOffOnConnectFail", false);
}
bool ConfigAbs::GetGraphRunning(uint16_t graph) const {
  return m_store->GetBoolEntry("General.GraphsRunning", graph, false);
}
uint16_t ConfigAbs::GetGraphArchiveNo(uint16_t graph) const {
  return m_store->GetU16Entry("General.GraphsArchiveNo", graph, 0);
}
bool ConfigAbs::GetCreateGraphBufferOnDemand(uint16_t graph) const {
  // The value is a list of 0 and 1 indexed by graph: with "1 0 1", graph 2 gets true. The table's
  // default "false" is no number, so it reads as an empty list and every graph gets the fallback.
  return m_settings.GetBoolEntry("Performance.CreateGraphBufferOnDemand", graph, false);
}
uint16_t ConfigAbs::GetRecipe(uint16_t index) const { return m_store->GetU16Entry("General.Recipes", index, 0); }
uint32_t ConfigAbs::GetMinimumFreeMemory() const {
  // The setting counts units of 2^20 bytes, so the default 3 becomes 3145728. Values up to 4095
  // fit the 32-bit result.
  return m_settings.GetUnsigned("Performance.MinimumFreeMemory", 3) << 20;
}
int16_t ConfigAbs::GetScreenCacheMaxCount() const { return m_settings.GetShort("Performance.ScreenCacheMaxCount", -1); }
uint32_t ConfigAbs::GetOverlapCheck() const { return m_settings.GetUnsigned("Performance.OverlapCheck", 1); }
std::string ConfigAbs::GetOpenDefaultPrinter() const { return m_store->GetText("General.KaveoOpenDefaultPrinter", ""); }
uint32_t ConfigAbs::GetRpcResponseTimeout() const { return m_settings.GetUnsigned("Q2Q.RpcResponseTimeout", 1000); }
uint32_t ConfigAbs::GetKVBMemoryThreshold() const { return m_settings.GetUnsigned("Web.KVBMemoryThreshold", 20); }
uint16_t ConfigAbs::GetWebRedirectPort() const {
  const uint32_t port = m_settings.GetUnsigned("Web.RedirectPort", 80);
  // A number too large for a port falls back to 80 instead of being cut to 16 bits, which would
  // turn 70000 into 4464.
  return port <= 0xFFFF ? uint16_t(port) : uint16_t(80);
}
uint32_t ConfigAbs::GetWebMaxRequestBody() const { return m_settings.GetUnsigned("Web.MaxRequestBody", 1048576); }
uint32_t ConfigAbs::GetWebcamTimeout() const { return m_settings.GetUnsigned("General.WebcamTimeout", 10); }
std::string ConfigAbs::GetWebcamCaFile() const { return m_settings.GetText("General.WebcamCaFile", ""); }
bool ConfigAbs::GetPrefetchingAfterDataSync() const {
  return m_settings.GetBool("Performance.PrefetchingAfterDataSync", false);
}
bool ConfigAbs::GetUseK8StringHandling() const { return m_settings.GetBool("General.UseK8StringHandling", false); }
bool ConfigAbs::GetStreamButtonSecureWin32Touch() const {
  return m_settings.GetBool("General.StreamButtonSecureWin32Touch", false);
}
bool ConfigAbs::GetAllowDataStoringOnBootDevice() const {
  return m_settings.GetBool("General.AllowDataStoringOnBootDevice", false);
}
bool ConfigAbs::GetSdoNodeOff(unsigned node) const {
  return m_store->GetBoolEntry("Communication.SdoNodeOff", node, false);
}
std::vector<bool> ConfigAbs::GetSdoNodesOff() const { return m_store->GetBoolList("Communication.SdoNodeOff"); }
bool ConfigAbs::GetPdoOff() const { return m_store->GetBool("Communication.PdoOff", false); }
bool ConfigAbs::GetShowProgressAnimationAtRecipe() const {
  return m_settings.GetBool("General.ShowProgressAnimationAtRecipe", false);
}
bool ConfigAbs::GetBacklightVolatile() const { return m_settings.GetBool("General.BacklightVolatile", false); }
