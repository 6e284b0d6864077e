#include "render/RunnerGUIServices.h"
#include "platform/wince/HostFiles.h"

namespace Ux {

namespace {

// Nothing to log out, no screen saver, no touch to lock.
class NoInactivityActions : public KPN::Utility::InactivityActionsAbs {
 public:
  void PostLogout() override {}
  void PostScreenSaverStart() override {}
  void PostScreenSaverStop() override {}
  void PostTouchLock() override {}
  uint32_t GetLogoutSeconds() override { return 0; }
  bool HasScreenSaver() override { return false; }
};

}  // namespace

bool RunnerGUIServices::FileExists(const std::string& path) { return wince::IsHostRegularFile(path); }

KPN::Utility::InactivityActionsAbs& RunnerGUIServices::GetInactivityActions() {
  static NoInactivityActions none;
  return none;
}

}  // namespace Ux
