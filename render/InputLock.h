// The process-wide input lock of the GUI model: while held, the window takes
// no input and the model's step skips its housekeeping.
#pragma once

#include <memory>

namespace Ux {

class InputLock {
 public:
  virtual ~InputLock() = default;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// Holds the first model's lock for the screen manager and the shutdown.
class InputLockHolder {
 public:
  // The holder while it exists; null before and after.
  static InputLockHolder* Instance();
  // Fills the holder when empty; the returned pointer's release drops
  // the holder's reference and deletes the holder.
  static std::shared_ptr<InputLockHolder> Create(const std::shared_ptr<InputLock>& lock);

  InputLock* Get() const { return m_lock.get(); }

 private:
  explicit InputLockHolder(const std::shared_ptr<InputLock>& lock) : m_lock(lock) {}
  std::shared_ptr<InputLock> m_lock;
};

}  // namespace Ux
