#include "sysmsg/ObserverOS.h"

#include "utility/ShowMessageBox.h"
#include "utility/VersionInfo.h"

namespace SystemMessage {

namespace {

std::mutex hooksLock;

StartupHooks& Hooks()
{
    static StartupHooks* hooks = new StartupHooks;
    return *hooks;
}

StartupHooks CurrentHooks()
{
    std::lock_guard<std::mutex> guard(hooksLock);
    return Hooks();
}

void Call(const boost::function<void()>& f)
{
    if (f)
        f();
}

} // namespace

std::string BootErrorLogTitle()
{
    return std::string("KDX v") + KPN::Utility::VersionInfo::kRuntimeVersionText + " - Bootup Error Log";
}

void ObserverOS::SetHooks(const StartupHooks& hooks)
{
    std::lock_guard<std::mutex> guard(hooksLock);
    Hooks() = hooks;
}

ObserverOS::~ObserverOS()
{
    log_.reset();
    const StartupHooks hooks = CurrentHooks();
    if (!hooks.addAlarmForMessage)
        return;
    for (ID id : shownIds_)
        hooks.addAlarmForMessage(static_cast<uint16_t>(id));
}

void ObserverOS::SetBootErrorLog(const boost::shared_ptr<BootErrorLogAbs>& log)
{
    std::lock_guard<std::mutex> guard(lock_);
    log_ = log;
    logInstalled_ = true;
}

std::vector<ID> ObserverOS::GetShownIds()
{
    std::lock_guard<std::mutex> guard(lock_);
    return shownIds_;
}

void ObserverOS::Notify(ID id, const std::string& text, Level, Action action)
{
    const StartupHooks hooks = CurrentHooks();
    boost::shared_ptr<BootErrorLogAbs> log;
    bool logInstalled;
    {
        std::lock_guard<std::mutex> guard(lock_);
        shownIds_.push_back(id);
        log = log_;
        logInstalled = logInstalled_;
    }
    using namespace KPN::Utility::System::MT;
    if (action == ActionContinue) {
        if (logInstalled) {
            Call(hooks.closeSplashScreen);
            if (log) {
                log->ShowOnce();
                log->AddLine(text);
            }
        } else {
            KPN::Utility::ShowMessageBox("Error", text.c_str(), TopMost | IconExclamation);
            Call(hooks.refreshSplashScreen);
        }
        return;
    }
    Call(hooks.closeSplashScreen);
    KPN::Utility::ShowMessageBox("Fatal Error", text.c_str(), TopMost | IconError);
    Call(hooks.removeShellOverlay);
}

} // namespace SystemMessage
