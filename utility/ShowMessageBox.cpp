#include "utility/ShowMessageBox.h"

#include <mutex>

namespace KPN {
namespace Utility {

namespace {

// The slot is read on every box; a mutex keeps a replacement from racing a
// call and makes the default's installation happen exactly once.
std::mutex& SlotMutex() {
  static std::mutex m;
  return m;
}

MessageBoxFunction& Slot() {
  static MessageBoxFunction function;
  return function;
}

}  // namespace

void ShowMessageBox(const char* caption, const char* text, System::MT::Type flags) {
  MessageBoxFunction function;
  {
    std::lock_guard<std::mutex> lock(SlotMutex());
    if (Slot().empty()) Slot() = MakeDefaultMessageBox();
    function = Slot();
  }
  // Called outside the lock: a box is modal for its thread only.
  function(caption, text, flags);
}

void SetMessageBoxFunction(const MessageBoxFunction& function) {
  std::lock_guard<std::mutex> lock(SlotMutex());
  Slot() = function;
}

}  // namespace Utility
}  // namespace KPN
