/*
 * Keeps one process-wide hooks pointer and hands out a static default object while it is null.
 */
#include "controls/graph/GraphHooks.h"

namespace KPN {
namespace Controls {

namespace {
GraphHooksAbs* g_hooks = nullptr;
}

GraphHooksAbs& GetGraphHooks() {
  static GraphHooksAbs none;
  return g_hooks != nullptr ? *g_hooks : none;
}

void SetGraphHooks(GraphHooksAbs* hooks) { g_hooks = hooks; }

}  // namespace Controls
}  // namespace KPN
