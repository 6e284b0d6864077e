#include "app/users/UserEnvironment.h"

#include "script/ScriptManagerAbs.h"

#include "device/DateTime.h"
#include "device/InactivityTimers.h"
#include "project/ProjectAbs.h"
#include "project/config/ConfigAbs.h"
#include "project/config/RuntimeSettings.h"
#include "render/RunnerGUI.h"
#include "screen/ScreenChangerAbs.h"
#include "sysmsg/SystemMessage.h"
#include "tags/comm/CommunicationAccess.h"
#include "users/Service.h"
#include "utility/FileFunctions.h"

namespace App {

const char* const kPasswordText1Key = "Users.PasswordText1";
const char* const kPasswordText2Key = "Users.PasswordText2";

Usermanagement::PasswordTexts ReadPasswordTexts(const RuntimeSettings& settings) {
  Usermanagement::PasswordTexts texts;
  texts.first = settings.GetText(kPasswordText1Key, std::string());
  texts.second = settings.GetText(kPasswordText2Key, Usermanagement::PasswordTexts::kDefaultSecond);
  return texts;
}

UserEnvironment::UserEnvironment(ProjectAbs& project, RunnerGUI* runner, std::shared_ptr<ScreenChangerAbs> screens,
                                 const boost::shared_ptr<Q2Q::RpcClient>& rpc, bool webProcess)
    : m_project(project), m_runner(runner), m_screens(std::move(screens)), m_rpc(rpc), m_webProcess(webProcess) {}

std::string UserEnvironment::GetProjectText(uint32_t id) { return m_project.GetProjectText(id); }

std::string UserEnvironment::GetBuiltInText(int32_t id) {
  const std::string* text = m_runner ? m_runner->GetText(static_cast<uint32_t>(id)) : nullptr;
  return text ? *text : std::string();
}

std::string UserEnvironment::GetProjectFilePath() { return m_project.GetProjectFilePath(); }

std::string UserEnvironment::GetProjectFolder() {
  return KPN::Utility::EnsureTrailingSlash(m_project.GetProjectDirectory());
}

std::string UserEnvironment::GetStorageFolder() {
  return KPN::Utility::EnsureTrailingSlash(m_project.GetDataDirectory());
}

std::string UserEnvironment::GetProjectName() { return m_project.GetProjectBaseName(); }

uint32_t UserEnvironment::Today() { return KPN::Utility::DateTime().DayNumber(); }

uint8_t UserEnvironment::GetCurrentLanguage() {
  return m_runner ? m_runner->GetLanguage() : m_project.GetDefaultLanguage();
}

uint8_t UserEnvironment::GetDefaultLanguage() { return m_project.GetDefaultLanguage(); }

void UserEnvironment::ChangeLanguage(uint8_t language) {
  if (m_runner) m_runner->ChangeLanguage(language, false);
}

void UserEnvironment::SetLogoutTimeout(int32_t milliseconds) {
  if (InactivityTimers* timers = m_runner ? m_runner->GetInactivityTimers() : nullptr)
    timers->SetTimeout(milliseconds, InactivityTimers::kLogout);
}

void UserEnvironment::ResetInactivityTimers() {
  if (InactivityTimers* timers = m_runner ? m_runner->GetInactivityTimers() : nullptr) timers->ResetAll();
}

bool UserEnvironment::ReadTagSync(Value* value) { return Tag::CommunicationAccess::Instance().ReadTagSync(value); }

bool UserEnvironment::WriteTagSync(Value* value) { return Tag::CommunicationAccess::Instance().WriteTagSync(value); }

void UserEnvironment::ChangeScreen(uint16_t screen) {
  if (m_screens) m_screens->ChangeScreen(screen, boost::function<void()>());
}

bool UserEnvironment::ServesWebProcesses() { return m_project.IsWebRuntimeMode(); }

UserManagementRuntime::UserManagementRuntime(RunnerGUI* runner, std::shared_ptr<ScreenChangerAbs> screens,
                                             const boost::shared_ptr<Q2Q::RpcClient>& rpc, bool webProcess)
    : m_runner(runner), m_screens(std::move(screens)), m_rpc(rpc), m_webProcess(webProcess) {}

UserManagementRuntime::~UserManagementRuntime() {
  if (m_environment && Usermanagement::Service::Exists() &&
      Usermanagement::Service::Instance().GetEnvironment() == m_environment.get())
    Usermanagement::Service::Shutdown();
}

bool UserManagementRuntime::Initialize(ProjectAbs& project, uint32_t) {
  if (const ConfigAbs* config = project.GetConfiguration())
    Usermanagement::PasswordCipher::SetTexts(ReadPasswordTexts(config->GetSettings()));
  m_environment.reset(new UserEnvironment(project, m_runner, m_screens, m_rpc, m_webProcess));
  return Usermanagement::StartUserManagement(*m_environment);
}

void UserEnvironment::RunScript(int16_t number) {
  if (number >= 0) ScriptManagerAbs::Installed().RunEventScript(uint16_t(number), false);
}

}  // namespace App
