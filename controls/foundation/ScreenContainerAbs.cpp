/*
 * Keeps one process-wide list of hooks under a mutex and calls each of them from the container's
 * destructor.
 */
#include "controls/foundation/ScreenContainerAbs.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace KPN {
namespace Controls {

namespace {

// Never destroyed: containers may still go while the process ends.
struct GoneHooks {
  std::mutex mutex;
  std::vector<ScreenContainerAbs::GoneHook> hooks;
};

GoneHooks& Hooks() {
  static GoneHooks* hooks = new GoneHooks;
  return *hooks;
}

}  // namespace

void ScreenContainerAbs::AddGoneHook(GoneHook hook) {
  if (!hook) return;
  GoneHooks& h = Hooks();
  std::lock_guard<std::mutex> lock(h.mutex);
  // Adding the same hook again changes nothing, so it runs once per container.
  if (std::find(h.hooks.begin(), h.hooks.end(), hook) == h.hooks.end()) h.hooks.push_back(hook);
}

ScreenContainerAbs::~ScreenContainerAbs() {
  GoneHooks& h = Hooks();
  std::vector<GoneHook> hooks;
  {
    std::lock_guard<std::mutex> lock(h.mutex);
    // The hooks run from a copy after the lock is released; one that calls AddGoneHook would
    // otherwise lock the mutex twice.
    hooks = h.hooks;
  }
  for (GoneHook hook : hooks) hook(this);
}

}  // namespace Controls
}  // namespace KPN
