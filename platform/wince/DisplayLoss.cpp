/*
 * Latches the loss of the display in an atomic flag that is never cleared, and lets the first
 * reporter run the registered handler.
 */
#include "platform/wince/DisplayLoss.h"

#include <atomic>
#include <mutex>

namespace wince {

namespace {

std::atomic<bool> g_lost{false};

std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}

std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

bool IsDisplayLost() { return g_lost.load(); }

bool MarkDisplayLost() {
  if (g_lost.exchange(true)) return false;
  std::function<void()> handler;
  {
    std::lock_guard<std::mutex> guard(HandlerLock());
    // The handler is copied so that it runs without the lock and may itself call
    // SetDisplayLostHandler without a deadlock.
    handler = Handler();
  }
  if (handler) handler();
  return true;
}

void SetDisplayLostHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> guard(HandlerLock());
  Handler() = std::move(handler);
}

}  // namespace wince
