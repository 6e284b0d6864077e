// The parts of a trend graph that live outside the graph control: its menu
// (opened by a held tap) and the link registry that connects buttons to
// graphs. The graph calls them only through these hooks; a process installs
// its hooks once, and without them a graph has no menu and no links.
#pragma once

#include <cstdint>
#include <memory>

namespace KPN {
namespace Controls {

class TrendGraphAbs;

// One per graph: the single-tap menu opener and the open menu.
class GraphMenuToggleAbs {
 public:
  virtual ~GraphMenuToggleAbs() = default;
  // A tap near its press: open (or close) the menu after the click delay.
  virtual void Arm() {}
  // Press, release, double tap: a pending opening is withdrawn.
  virtual void Cancel() {}
  // Closes an open menu (visibility lost, graph destroyed).
  virtual void Close() {}
  virtual bool IsOpen() const { return false; }
  // The menu's items were used: keep an open menu open.
  virtual void KeepOpen() {}
};

class GraphHooksAbs {
 public:
  virtual ~GraphHooksAbs() = default;
  // Made at construction; the graph owns it. clickDelayMs: the project's
  // click delay.
  virtual std::unique_ptr<GraphMenuToggleAbs> MakeMenuToggle(TrendGraphAbs& graph, uint32_t clickDelayMs) {
    (void)graph;
    (void)clickDelayMs;
    return std::unique_ptr<GraphMenuToggleAbs>(new GraphMenuToggleAbs);
  }
  // Before the Y axes are made: links buttons that waited for this graph.
  virtual void ResolvePendingLinks(TrendGraphAbs&) {}
  // At the end of the common parts: the graph can be found by its index.
  virtual void Register(TrendGraphAbs&) {}
  // In the destructor: the registry must never hand out this graph again.
  virtual void Unregister(TrendGraphAbs&) {}
};

// The process's hooks; a null-object default until one is installed.
GraphHooksAbs& GetGraphHooks();
// Not owned; null restores the default.
void SetGraphHooks(GraphHooksAbs* hooks);

}  // namespace Controls
}  // namespace KPN
