// Marks this runtime as the one running on the panel: it holds a named
// mutex for its whole life, and a second runtime that finds the name taken
// stops with ShutDownError "KDX already running".
#pragma once

#include "utility/HandleFactories.h"
#include "utility/ObjectAbs.h"

namespace KPN {
namespace Utility {

class SingleInstanceGuard : public ObjectAbs {
 public:
  static const char* const kMutexName;

  // Throws ShutDownError("KDX already running") when another process holds
  // the mutex. A mutex that cannot be made at all is not taken for a second
  // instance: the guard then holds nothing.
  SingleInstanceGuard();
  // Closing the handle frees the name.
  ~SingleInstanceGuard() override;

  bool IsHeld() const { return m_mutex.IsValid(); }

 private:
  KernelHandle m_mutex;
};

}  // namespace Utility
}  // namespace KPN
