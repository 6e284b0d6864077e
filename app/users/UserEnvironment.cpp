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

Usermanagement::PasswordTexts ReadPasswordTexts(const RuntimeSettings& settings)
{
    Usermanagement::PasswordTexts texts;
    texts.first = settings.GetText(kPasswordText1Key, std::string());
    texts.second = settings.GetText(kPasswordText2Key, Usermanagement::PasswordTexts::kDefaultSecond);
    return texts;
}

UserEnvironment::UserEnvironment(ProjectAbs& project, RunnerGUI* runner, std::shared_ptr<ScreenChangerAbs> screens,
                                 const boost::shared_ptr<Q2Q::RpcClient>& rpc, bool webProcess)
    : project_(project), runner_(runner), screens_(std::move(screens)), rpc_(rpc), webProcess_(webProcess)
{
}

std::string UserEnvironment::GetProjectText(uint32_t id) { return project_.GetProjectText(id); }

std::string UserEnvironment::GetBuiltInText(int32_t id)
{
    const std::string* text = runner_ ? runner_->GetText(static_cast<uint32_t>(id)) : nullptr;
    return text ? *text : std::string();
}

std::string UserEnvironment::GetProjectFilePath() { return project_.GetProjectFilePath(); }

std::string UserEnvironment::GetProjectFolder() { return KPN::Utility::EnsureTrailingSlash(project_.GetProjectDirectory()); }

std::string UserEnvironment::GetStorageFolder() { return KPN::Utility::EnsureTrailingSlash(project_.GetDataDirectory()); }

std::string UserEnvironment::GetProjectName() { return project_.GetProjectBaseName(); }

uint32_t UserEnvironment::Today() { return KPN::Utility::DateTime().DayNumber(); }

uint8_t UserEnvironment::GetCurrentLanguage() { return runner_ ? runner_->GetLanguage() : project_.GetDefaultLanguage(); }

uint8_t UserEnvironment::GetDefaultLanguage() { return project_.GetDefaultLanguage(); }

void UserEnvironment::ChangeLanguage(uint8_t language)
{
    if (runner_)
        runner_->ChangeLanguage(language, false);
}

void UserEnvironment::SetLogoutTimeout(int32_t milliseconds)
{
    if (InactivityTimers* timers = runner_ ? runner_->GetInactivityTimers() : nullptr)
        timers->SetTimeout(milliseconds, InactivityTimers::kLogout);
}

void UserEnvironment::ResetInactivityTimers()
{
    if (InactivityTimers* timers = runner_ ? runner_->GetInactivityTimers() : nullptr)
        timers->ResetAll();
}

bool UserEnvironment::ReadTagSync(Value* value) { return Tag::CommunicationAccess::Instance().ReadTagSync(value); }

bool UserEnvironment::WriteTagSync(Value* value) { return Tag::CommunicationAccess::Instance().WriteTagSync(value); }

void UserEnvironment::ChangeScreen(uint16_t screen)
{
    if (screens_)
        screens_->ChangeScreen(screen, boost::function<void()>());
}

bool UserEnvironment::ServesWebProcesses() { return project_.IsWebRuntimeMode(); }

UserManagementRuntime::UserManagementRuntime(RunnerGUI* runner, std::shared_ptr<ScreenChangerAbs> screens,
                                             const boost::shared_ptr<Q2Q::RpcClient>& rpc, bool webProcess)
    : runner_(runner), screens_(std::move(screens)), rpc_(rpc), webProcess_(webProcess)
{
}

UserManagementRuntime::~UserManagementRuntime()
{
    if (environment_ && Usermanagement::Service::Exists() &&
        Usermanagement::Service::Instance().GetEnvironment() == environment_.get())
        Usermanagement::Service::Shutdown();
}

bool UserManagementRuntime::Initialize(ProjectAbs& project, uint32_t)
{
    if (const ConfigAbs* config = project.GetConfiguration())
        Usermanagement::PasswordCipher::SetTexts(ReadPasswordTexts(config->GetSettings()));
    environment_.reset(new UserEnvironment(project, runner_, screens_, rpc_, webProcess_));
    return Usermanagement::StartUserManagement(*environment_);
}

void UserEnvironment::RunScript(int16_t number)
{
    if (number >= 0) ScriptManagerAbs::Installed().RunEventScript(uint16_t(number), false);
}

} // namespace App
