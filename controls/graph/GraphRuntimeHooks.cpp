/*
 * Connects a trend graph to its menu toggle and to GraphLinkRegistry; each hook forwards to one of
 * them, and InstallGraphRuntimeHooks hands the hook object to SetGraphHooks.
 */
#include "controls/graph/GraphRuntimeHooks.h"

#include "controls/graph/GraphLinkRegistry.h"
#include "controls/graph/GraphMenu.h"
#include "controls/graph/GraphMenuToggle.h"

namespace KPN {
namespace Controls {

std::unique_ptr<GraphMenuToggleAbs> GraphRuntimeHooks::MakeMenuToggle(TrendGraphAbs& graph, uint32_t clickDelayMs) {
  return std::unique_ptr<GraphMenuToggleAbs>(new GraphMenuToggle(graph, clickDelayMs, RuntimeGraphMenuMaker()));
}

void GraphRuntimeHooks::ResolvePendingLinks(TrendGraphAbs& graph) { GraphLinkRegistry::ResolvePendingLinks(graph); }

void GraphRuntimeHooks::Register(TrendGraphAbs& graph) { GraphLinkRegistry::Register(graph); }

void GraphRuntimeHooks::Unregister(TrendGraphAbs& graph) { GraphLinkRegistry::Leave(graph); }

void InstallGraphRuntimeHooks() {
  // Built at the first call and kept until the process ends, so the pointer passed on stays valid.
  static GraphRuntimeHooks hooks;
  SetGraphHooks(&hooks);
}

}  // namespace Controls
}  // namespace KPN
