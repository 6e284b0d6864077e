#include "app/project/Project.h"

#include "app/config/ConfigAbs.h"
#include "project/file/StringMap.h"
#include "project/tags/TagRuntimeData.h"
#include "project/values/NumericValue.h"

Project::Project(bool communicationOff, bool simulation, bool atfTest, bool ungracefulCommShutdown,
                 const int* runtimeMode)
    : m_communicationOff(communicationOff),
      m_simulation(simulation),
      m_atfTest(atfTest),
      m_ungracefulCommShutdown(ungracefulCommShutdown),
      m_runtimeMode(runtimeMode),
      m_textMap(new KPN::DeSer::StringMap()),
      m_tagRuntimeData(new KPN::DeSer::Tag::TagRuntimeData()) {
  for (auto& value : m_stateValues) value.reset(new NumericValue<unsigned char>(0));
}

Project::~Project() = default;

void Project::SetTouchSettings(uint16_t first, uint16_t second) {
  m_touchSettings[0] = first;
  m_touchSettings[1] = second;
}

const std::string& Project::GetProjectText(uint32_t id) const { return m_textMap->Get(id); }

void Project::CountTagOfType(uint8_t code) {
  if (code == 255) return;
  ++m_tagCountOfType[code];
  ++m_tagCount;
}

void Project::SetFirstTagIdOfType(uint8_t code, uint32_t tagId) { m_firstTagIdOfType.emplace(code, tagId); }

uint32_t Project::GetFirstTagIdOfType(uint8_t code) const {
  const auto it = m_firstTagIdOfType.find(code);
  return it == m_firstTagIdOfType.end() ? 0 : it->second;
}

void Project::AddSystemValue(uint32_t functionId, Value* value) { m_systemValues[functionId] = value; }

Value* Project::GetSystemValue(uint32_t functionId) const {
  const auto it = m_systemValues.find(functionId);
  return it == m_systemValues.end() ? nullptr : it->second;
}

int Project::GetCommunicationNumber(uint8_t index) const {
  const auto it = m_communicationNumbers.find(index);
  return it == m_communicationNumbers.end() ? -1 : it->second;
}

Value* Project::GetLanguageValue() { return m_stateValues[0].get(); }
Value* Project::GetWindowFrameValue() { return m_stateValues[1].get(); }
Value* Project::GetUserLoggerValue() { return m_stateValues[2].get(); }
Value* Project::GetAlarmPriorityValue() { return m_stateValues[3].get(); }

bool Project::IsRodAzizalisationProcess() const { return m_runtimeMode && *m_runtimeMode == 3; }

bool Project::IsWebRuntimeMode() const { return m_runtimeMode && *m_runtimeMode != 0; }

std::string Project::GetProjectBaseName() const {
  size_t dot = m_projectName.rfind('.');
  return dot == std::string::npos ? m_projectName : m_projectName.substr(0, dot);
}

void Project::SetConfiguration(boost::shared_ptr<ConfigAbs> config) { m_config = std::move(config); }
