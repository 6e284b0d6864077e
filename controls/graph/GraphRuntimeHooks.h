// The runtime's parts of a trend graph outside the control: its menu (the
// toggle that opens the graph menu) and the link registry of its buttons.
#pragma once

#include "controls/graph/GraphHooks.h"

namespace KPN {
namespace Controls {

class GraphRuntimeHooks : public GraphHooksAbs {
 public:
  std::unique_ptr<GraphMenuToggleAbs> MakeMenuToggle(TrendGraphAbs& graph, uint32_t clickDelayMs) override;
  void ResolvePendingLinks(TrendGraphAbs& graph) override;
  void Register(TrendGraphAbs& graph) override;
  void Unregister(TrendGraphAbs& graph) override;
};

// Installs the runtime's hooks for every graph made from now on.
void InstallGraphRuntimeHooks();

}  // namespace Controls
}  // namespace KPN
