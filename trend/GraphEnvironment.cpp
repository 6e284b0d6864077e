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

Clock Clock::System()
{
    Clock c;
    c.ticks = [] { return KPN::Utility::GetMilliseconds(); };
    c.utcMs = [] { return KPN::Utility::GetSystemTimeMs(); };
    return c;
}

std::string SharedMemoryPrefixForDevice()
{
    const std::size_t h = boost::hash<std::string>()(wince::DeviceDirName());
    return "kaveno-" + std::to_string(h) + "-";
}

ProjectGraphEnvironment::ProjectGraphEnvironment(ProjectAbs& project) : project_(project), clock_(Clock::System()) {}

ValueStoreAbs& ProjectGraphEnvironment::GetValueStore() { return *ValueManager::Instance(); }

std::string ProjectGraphEnvironment::GetProjectText(std::uint32_t id) const { return project_.GetProjectText(id); }

std::string ProjectGraphEnvironment::GetProjectDirectory() const { return project_.GetProjectDirectory(); }

bool ProjectGraphEnvironment::HasDataPath() const { return !project_.GetDataDirectory().empty(); }

std::string ProjectGraphEnvironment::GetDataPath() const
{
    std::string path = project_.GetDataDirectory();
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path;
}

bool ProjectGraphEnvironment::GetGraphRunning(std::uint16_t serial) const
{
    const ConfigAbs* config = project_.GetConfiguration();
    return config && config->GetGraphRunning(serial);
}

void ProjectGraphEnvironment::SetGraphRunning(std::uint16_t serial, bool running)
{
    if (ConfigAbs* config = project_.GetConfiguration()) config->SetGraphRunning(serial, running);
}

std::uint16_t ProjectGraphEnvironment::GetGraphArchiveNo(std::uint16_t serial) const
{
    const ConfigAbs* config = project_.GetConfiguration();
    return config ? config->GetGraphArchiveNo(serial) : 0;
}

void ProjectGraphEnvironment::SetGraphArchiveNo(std::uint16_t serial, std::uint16_t number)
{
    if (ConfigAbs* config = project_.GetConfiguration()) config->SetGraphArchiveNo(serial, number);
}

bool ProjectGraphEnvironment::GetCreateGraphBufferOnDemand(std::uint16_t serial) const
{
    const ConfigAbs* config = project_.GetConfiguration();
    return config && config->GetCreateGraphBufferOnDemand(serial);
}

bool ProjectGraphEnvironment::IsBootMediumPathRefused(const std::string& path) const
{
    return project_.IsStorageForbidden(path);
}

void ProjectGraphEnvironment::ConfirmGraphAction(std::uint16_t blockId, std::uint16_t action)
{
    if (functions_) functions_->Execute(0xFF00, blockId, action, 1, -1);
}

std::string ProjectGraphEnvironment::GetSharedMemoryPrefix() const { return SharedMemoryPrefixForDevice(); }

}  // namespace Trend
