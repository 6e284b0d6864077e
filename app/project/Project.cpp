#include "app/project/Project.h"

#include "app/config/ConfigAbs.h"

Project::Project(bool communicationOff, bool simulation, bool atfTest, bool ungracefulCommShutdown,
                 const int* runtimeMode)
    : m_communicationOff(communicationOff),
      m_simulation(simulation),
      m_atfTest(atfTest),
      m_ungracefulCommShutdown(ungracefulCommShutdown),
      m_runtimeMode(runtimeMode) {}

Project::~Project() = default;

bool Project::IsRodAzizalisationProcess() const { return m_runtimeMode && *m_runtimeMode == 3; }

bool Project::IsWebRuntimeMode() const { return m_runtimeMode && *m_runtimeMode != 0; }

std::string Project::GetProjectBaseName() const {
  size_t dot = m_projectName.rfind('.');
  return dot == std::string::npos ? m_projectName : m_projectName.substr(0, dot);
}

void Project::SetConfiguration(boost::shared_ptr<ConfigAbs> config) { m_config = std::move(config); }
