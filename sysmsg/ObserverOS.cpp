#include "sysmsg/ObserverOS.h"

#include "utility/ShowMessageBox.h"
#include "utility/VersionInfo.h"

namespace SystemMessage {

namespace {

std::mutex hooksLock;

StartupHooks& Hooks() {
  static StartupHooks* hooks = new StartupHooks;
  return *hooks;
}

StartupHooks CurrentHooks() {
  std::lock_guard<std::mutex> guard(hooksLock);
  return Hooks();
}

void Call(const boost::function<void()>& f) {
  if (f) f();
}

}  // namespace

std::string BootErrorLogTitle() {
  return std::string("KDX v") + KPN::Utility::VersionInfo::kRuntimeVersionText + " - Bootup Error Log";
}

void ObserverOS::SetHooks(const StartupHooks& hooks) {
  std::lock_guard<std::mutex> guard(hooksLock);
  Hooks() = hooks;
}

ObserverOS::~ObserverOS() {
  m_log.reset();
  const StartupHooks hooks = CurrentHooks();
  if (!hooks.addAlarmForMessage) return;
  for (ID id : m_shownIds) hooks.addAlarmForMessage(static_cast<uint16_t>(id));
}

void ObserverOS::SetBootErrorLog(const boost::shared_ptr<BootErrorLogAbs>& log) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_log = log;
  m_logInstalled = true;
}

std::vector<ID> ObserverOS::GetShownIds() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_shownIds;
}

void ObserverOS::Notify(ID id, const std::string& text, Level, Action action) {
  const StartupHooks hooks = CurrentHooks();
  boost::shared_ptr<BootErrorLogAbs> log;
  bool logInstalled;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_shownIds.push_back(id);
    log = m_log;
    logInstalled = m_logInstalled;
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

}  // namespace SystemMessage
