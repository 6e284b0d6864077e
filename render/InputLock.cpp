/*
 * Keeps one holder in a file-wide pointer: the first Create makes and owns it, and the last
 * release of that owner clears the pointer and deletes the holder.
 */
#include "render/InputLock.h"

namespace Ux {

namespace {
InputLockHolder* g_holder = nullptr;
}

InputLockHolder* InputLockHolder::Instance() { return g_holder; }

std::shared_ptr<InputLockHolder> InputLockHolder::Create(const std::shared_ptr<InputLock>& lock) {
  // A later caller's lock is ignored, and its pointer owns nothing: the holder can go while that
  // pointer still exists.
  if (g_holder) return std::shared_ptr<InputLockHolder>(g_holder, [](InputLockHolder*) {});
  g_holder = new InputLockHolder(lock);
  return std::shared_ptr<InputLockHolder>(g_holder, [](InputLockHolder* holder) {
    // Nothing may reach the holder once it is gone.
    if (g_holder == holder) g_holder = nullptr;
    delete holder;
  });
}

}  // namespace Ux
