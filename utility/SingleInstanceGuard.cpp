/*
 * Creates the named mutex and throws when the name already existed.
 */
#include "utility/SingleInstanceGuard.h"

#include "platform/wince/LastError.h"
#include "utility/ShutDownError.h"

namespace KPN {
namespace Utility {

const char* const SingleInstanceGuard::kMutexName = "A3E19C4B-7D20-4B85-B6F1-0C94E7D28A16";

SingleInstanceGuard::SingleInstanceGuard() {
  m_mutex = Utils::System::CreateMutexHandle(nullptr, TRUE, kMutexName);
  // The last error must be read directly after the creation, before another call can change it.
  if (GetLastError() == ERROR_ALREADY_EXISTS) throw ShutDownError("KDX already running");
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

}  // namespace Utility
}  // namespace KPN
