/*
 * Keeps the set of windows that asked for gestures and a ring of 64 gesture records, both under
 * one lock. PostGesture copies a gesture into the next slot and posts its address, so no receiver
 * frees anything.
 */
#include "platform/guikit/GUIGesture.h"

#include "platform/guikit/GUIMessageQueue.h"
#include "platform/guikit/GUIWindowTable.h"
#include "platform/wince/LastError.h"

#include <array>
#include <mutex>
#include <set>

namespace guikit {

namespace {

std::mutex g_lock;
std::set<HWND> g_enabled;
std::array<GestureInfo, 64> g_records;
size_t g_next = 0;

}  // namespace

// Down (2) with amount -3 gives an upper half of 0x0002FFFD; the 16-bit cast keeps the sign from
// spilling into the direction.
uint64_t ScrollArguments(ScrollDirection direction, int16_t amount) {
  const uint32_t upper = (static_cast<uint32_t>(direction) << 16) | static_cast<uint16_t>(amount);
  return static_cast<uint64_t>(upper) << 32;
}

bool EnableGestures(HWND window, uint32_t flags, uint32_t) {
  if (!window || !GUIWindowTable::Instance().IsWindow(window)) {
    ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  if (flags & TGF_GID_ALL)
    g_enabled.insert(window);
  else
    g_enabled.erase(window);
  return true;
}

bool AreGesturesEnabled(HWND window) {
  if (!GUIWindowTable::Instance().IsWindow(window)) return false;
  std::lock_guard<std::mutex> lock(g_lock);
  return g_enabled.count(window) != 0;
}

bool PostGesture(HWND window, const GestureInfo& info) {
  // Must run before the lock below, since it takes the same non-recursive mutex.
  if (!AreGesturesEnabled(window)) return false;
  GestureInfo* record;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    record = &g_records[g_next];
    g_next = (g_next + 1) % g_records.size();
    *record = info;
  }
  return GUIMessageQueue::Instance().PostMessage(window, MSG_GESTURE, 0, reinterpret_cast<LPARAM>(record));
}

}  // namespace guikit
