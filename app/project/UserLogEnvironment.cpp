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

} // namespace

UserLogEnvironment::UserLogEnvironment(ProjectAbs& project) : project_(project) {}

bool UserLogEnvironment::Install(ProjectAbs& project, const UL::PrefixCreator& prefixCreator) {
    if (UL::UserLogger::Exists()) return false;
    Holder().reset(new UserLogEnvironment(project));
    return UL::UserLogger::Create(*Holder(), prefixCreator);
}

bool UserLogEnvironment::IsUserLogConfigured() const { return project_.GetUserLogFlag1() != 0; }
bool UserLogEnvironment::IsUserLogNewFilePerDay() const { return project_.GetUserLogFlag2() != 0; }
bool UserLogEnvironment::IsUserLogSystemMessages() const { return project_.GetUserLogFlag3() != 0; }
uint16_t UserLogEnvironment::GetUserLogMaxRecords() const { return project_.GetUserLogValue1(); }
uint16_t UserLogEnvironment::GetUserLogMaxFiles() const { return project_.GetUserLogValue2(); }
uint16_t UserLogEnvironment::GetUserLogFreeSpaceMB() const { return uint16_t(project_.GetUserLogValue3()); }
std::string UserLogEnvironment::GetUserLogDirectoryText() const {
    return project_.GetProjectText(project_.GetUserLogValue4());
}

std::string UserLogEnvironment::GetProjectDirectory() const { return project_.GetProjectDirectory(); }
// The log names the project without its file extension.
std::string UserLogEnvironment::GetProjectName() const { return project_.GetProjectBaseName(); }
// Relative log directories lie in the project, as the web roots do.
std::string UserLogEnvironment::GetBaseDirectory() const { return project_.GetProjectDirectory(); }
bool UserLogEnvironment::IsForbiddenBootDevicePath(const std::string& path) const {
    return project_.IsStorageForbidden(path);
}

std::string UserLogEnvironment::GetTagName(const Value& value) const {
    std::string name;
    return project_.GetTagDisplayName(name, &value);
}

bool UserLogEnvironment::GetDisplayFormat(const Value& value, uint16_t& conversion, uint8_t& numberFormat) const {
    return project_.FindTagDisplayFormat(&value, conversion, numberFormat);
}

const ConversionTable* UserLogEnvironment::GetConversionTable() const { return project_.GetConversionTable(); }

std::size_t UserLogEnvironment::GetTagCount() const {
    std::lock_guard<std::mutex> guard(tagsLock_);
    if (!tagsTaken_) {
        tagsTaken_ = true;
        for (Value* value : *ValueManager::Instance())
            if (value) tags_.push_back(value);
    }
    return tags_.size();
}

Value* UserLogEnvironment::GetTagValue(std::size_t index) const {
    GetTagCount();
    std::lock_guard<std::mutex> guard(tagsLock_);
    return index < tags_.size() ? tags_[index] : nullptr;
}

bool UserLogEnvironment::GetUserLoggerActive() const {
    const ConfigAbs* config = project_.GetConfiguration();
    return config ? config->GetUserLoggerActive() : true;
}

void UserLogEnvironment::SetUserLoggerActive(bool on) {
    if (ConfigAbs* config = project_.GetConfiguration()) config->SetUserLoggerActive(on ? 1 : 0);
}

void UserLogEnvironment::SetUserLogStatus(bool on) {
    if (Value* value = project_.FindSystemValue(kUserLogStatusSystemValue)) value->Set(on);
    if (Value* value = project_.GetUserLoggerValue()) value->Set(on);
}

// The writer's thread asks for this when it cannot write: the switch runs
// on the GUI thread like the special function that it stands for.
void UserLogEnvironment::SwitchUserLogOff() {
    KPN::Utility::WorkQueue::Instance().Post([] {
        if (UL::UserLogger* log = UL::UserLogger::Instance()) log->StopLogging(false);
    });
}

} // namespace App
