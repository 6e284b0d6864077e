// A process-wide service that a later module may install over a built-in
// default: Get answers the installed object, or the built-in one when none
// is installed (installing null returns to the built-in one).
#pragma once

#include <atomic>

namespace KPN {
namespace Utility {

template <class Interface, class BuiltIn>
class InstalledOrBuiltIn {
 public:
  static Interface& Get() {
    static BuiltIn builtIn;
    Interface* installed = Slot().load();
    return installed ? *installed : builtIn;
  }
  static void Install(Interface* service) { Slot().store(service); }

 private:
  static std::atomic<Interface*>& Slot() {
    static std::atomic<Interface*> installed{nullptr};
    return installed;
  }
};

}  // namespace Utility
}  // namespace KPN
