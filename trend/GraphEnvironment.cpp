/*
 * Gives the graph code its view of the running project by forwarding to the project, the
 * ValueManager instance and the special functions. The configuration is fetched anew on each call
 * and may be absent: the getters then answer false or 0, and the setters drop the value.
 */
#include "trend/GraphEnvironment.h"

#include "platform/wince/DeviceDir.h"
#include "project/ProjectAbs.h"
#include "project/config/ConfigAbs.h"
#include "render/SpecialFunctionsAbs.h"
#include "tags/store/ValueManager.h"
#include "utility/DateTimeSetting.h"
#include "utility/TimerRegistry.h"

#include <boost/functional/hash.hpp>

namespace Trend {

Clock Clock::System() {
  Clock c;
  c.ticks = [] { return KPN::Utility::GetMilliseconds(); };
  c.utcMs = [] { return KPN::Utility::GetSystemTimeMs(); };
  return c;
}

// Hashing the device directory name gives processes that share the directory the same prefix, so
// they can find the same shared memory, while another directory normally yields different names.
std::string SharedMemoryPrefixForDevice() {
  const std::size_t h = boost::hash<std::string>()(wince::DeviceDirName());
  return "kaveno-" + std::to_string(h) + "-";
}

ProjectGraphEnvironment::ProjectGraphEnvironment(ProjectAbs& project) : m_project(project), m_clock(Clock::System()) {}

ValueStoreAbs& ProjectGraphEnvironment::GetValueStore() { return *ValueManager::Instance(); }

std::string ProjectGraphEnvironment::GetProjectText(std::uint32_t id) const { return m_project.GetProjectText(id); }

std::string ProjectGraphEnvironment::GetProjectDirectory() const { return m_project.GetProjectDirectory(); }

bool ProjectGraphEnvironment::HasDataPath() const { return !m_project.GetDataDirectory().empty(); }

// Ends in a separator so that a file name can be appended directly: "/data" becomes "/data/" and
// "/data/" stays. An empty path stays empty, since adding a slash would turn it into the root
// directory.
std::string ProjectGraphEnvironment::GetDataPath() const {
  std::string path = m_project.GetDataDirectory();
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path;
}

bool ProjectGraphEnvironment::GetGraphRunning(std::uint16_t serial) const {
  const ConfigAbs* config = m_project.GetConfiguration();
  return config && config->GetGraphRunning(serial);
}

void ProjectGraphEnvironment::SetGraphRunning(std::uint16_t serial, bool running) {
  if (ConfigAbs* config = m_project.GetConfiguration()) config->SetGraphRunning(serial, running);
}

std::uint16_t ProjectGraphEnvironment::GetGraphArchiveNo(std::uint16_t serial) const {
  const ConfigAbs* config = m_project.GetConfiguration();
  return config ? config->GetGraphArchiveNo(serial) : 0;
}

void ProjectGraphEnvironment::SetGraphArchiveNo(std::uint16_t serial, std::uint16_t number) {
  if (ConfigAbs* config = m_project.GetConfiguration()) config->SetGraphArchiveNo(serial, number);
}

bool ProjectGraphEnvironment::GetCreateGraphBufferOnDemand(std::uint16_t serial) const {
  const ConfigAbs* config = m_project.GetConfiguration();
  return config && config->GetCreateGraphBufferOnDemand(serial);
}

bool ProjectGraphEnvironment::IsBootMediumPathRefused(const std::string& path) const {
  return m_project.IsStorageForbidden(path);
}

void ProjectGraphEnvironment::ConfirmGraphAction(std::uint16_t blockId, std::uint16_t action) {
  // Without special functions set, the request is dropped and no confirmation is asked.
  if (m_functions) m_functions->Execute(0xFF00, blockId, action, 1, -1);
}

std::string ProjectGraphEnvironment::GetSharedMemoryPrefix() const { return SharedMemoryPrefixForDevice(); }

}  // namespace Trend
