#include "app/project/UserLogEnvironment.h"

#include "project/config/ConfigAbs.h"
#include "project/ProjectAbs.h"
#include "project/values/Value.h"
#include "userlog/UserLogger.h"
#include "tags/store/ValueManager.h"
#include "utility/WorkQueue.h"

#include <memory>

namespace App {

namespace {

// The log keeps a reference to its environment until it is destroyed,
// which happens with the facade; the environment stays until the next log
// replaces it, so it is never gone while a log could reach it. It is never
// destroyed at exit either: a log whose writer still runs then (a fatal
// end skips the teardown) keeps a valid environment to the last.
std::unique_ptr<UserLogEnvironment>& Holder() {
  static std::unique_ptr<UserLogEnvironment>* holder = new std::unique_ptr<UserLogEnvironment>;
  return *holder;
}

constexpr uint32_t kUserLogStatusSystemValue = 0x81;

}  // namespace

UserLogEnvironment::UserLogEnvironment(ProjectAbs& project) : m_project(project) {}

bool UserLogEnvironment::Install(ProjectAbs& project, const UL::PrefixCreator& prefixCreator) {
  if (UL::UserLogger::Exists()) return false;
  Holder().reset(new UserLogEnvironment(project));
  return UL::UserLogger::Create(*Holder(), prefixCreator);
}

bool UserLogEnvironment::IsUserLogConfigured() const { return m_project.GetUserLogFlag1() != 0; }
bool UserLogEnvironment::IsUserLogNewFilePerDay() const { return m_project.GetUserLogFlag2() != 0; }
bool UserLogEnvironment::IsUserLogSystemMessages() const { return m_project.GetUserLogFlag3() != 0; }
uint16_t UserLogEnvironment::GetUserLogMaxRecords() const { return m_project.GetUserLogValue1(); }
uint16_t UserLogEnvironment::GetUserLogMaxFiles() const { return m_project.GetUserLogValue2(); }
uint16_t UserLogEnvironment::GetUserLogFreeSpaceMB() const { return uint16_t(m_project.GetUserLogValue3()); }
std::string UserLogEnvironment::GetUserLogDirectoryText() const {
  return m_project.GetProjectText(m_project.GetUserLogValue4());
}

std::string UserLogEnvironment::GetProjectDirectory() const { return m_project.GetProjectDirectory(); }
// The log names the project without its file extension.
std::string UserLogEnvironment::GetProjectName() const { return m_project.GetProjectBaseName(); }
// Relative log directories lie in the project, as the web roots do.
std::string UserLogEnvironment::GetBaseDirectory() const { return m_project.GetProjectDirectory(); }
bool UserLogEnvironment::IsForbiddenBootDevicePath(const std::string& path) const {
  return m_project.IsStorageForbidden(path);
}

std::string UserLogEnvironment::GetTagName(const Value& value) const {
  std::string name;
  return m_project.GetTagDisplayName(name, &value);
}

bool UserLogEnvironment::GetDisplayFormat(const Value& value, uint16_t& conversion, uint8_t& numberFormat) const {
  return m_project.FindTagDisplayFormat(&value, conversion, numberFormat);
}

const ConversionTable* UserLogEnvironment::GetConversionTable() const { return m_project.GetConversionTable(); }

std::size_t UserLogEnvironment::GetTagCount() const {
  std::lock_guard<std::mutex> guard(m_tagsLock);
  if (!m_tagsTaken) {
    m_tagsTaken = true;
    for (Value* value : *ValueManager::Instance())
      if (value) m_tags.push_back(value);
  }
  return m_tags.size();
}

Value* UserLogEnvironment::GetTagValue(std::size_t index) const {
  GetTagCount();
  std::lock_guard<std::mutex> guard(m_tagsLock);
  return index < m_tags.size() ? m_tags[index] : nullptr;
}

bool UserLogEnvironment::GetUserLoggerActive() const {
  const ConfigAbs* config = m_project.GetConfiguration();
  return config ? config->GetUserLoggerActive() : true;
}

void UserLogEnvironment::SetUserLoggerActive(bool on) {
  if (ConfigAbs* config = m_project.GetConfiguration()) config->SetUserLoggerActive(on ? 1 : 0);
}

void UserLogEnvironment::SetUserLogStatus(bool on) {
  if (Value* value = m_project.FindSystemValue(kUserLogStatusSystemValue)) value->Set(on);
  if (Value* value = m_project.GetUserLoggerValue()) value->Set(on);
}

// The writer's thread asks for this when it cannot write: the switch runs
// on the GUI thread like the special function that it stands for.
void UserLogEnvironment::SwitchUserLogOff() {
  KPN::Utility::WorkQueue::Instance().Post([] {
    if (UL::UserLogger* log = UL::UserLogger::Instance()) log->StopLogging(false);
  });
}

}  // namespace App
