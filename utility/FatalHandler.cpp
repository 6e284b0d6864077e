/*
 * Guards one process-wide handler with a mutex and runs a copy of it, or flushes and exits when
 * none is set.
 */
#include "utility/FatalHandler.h"

#include "platform/logger/OutputPolicy.h"

#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace KPN {
namespace Utility {

namespace {
std::mutex g_lock;
FatalHandler& Slot() {
  // Never deleted, so the slot stays usable while static objects are destroyed.
  static FatalHandler* slot = new FatalHandler;
  return *slot;
}
}  // namespace

void SetFatalHandler(const FatalHandler& handler) {
  std::lock_guard<std::mutex> guard(g_lock);
  Slot() = handler;
}

FatalHandler GetFatalHandler() {
  std::lock_guard<std::mutex> guard(g_lock);
  return Slot();
}

void InvokeFatalHandler() {
  // The copy lets the handler run without the lock, so it may itself call SetFatalHandler.
  const FatalHandler handler = GetFatalHandler();
  if (handler) {
    handler();
    return;
  }
  kq::Logger::OutputPolicy::Dynamic::Flush();
  fflush(nullptr);
  _exit(kFatalExitCode);
}

}  // namespace Utility
}  // namespace KPN
