// Links buttons of a screen to the trend graph they name by object id: a
// button shows the graph's start, stop or ruler time, or its autoscroll
// state. Screen objects are built one after another, so a button may come
// before its graph; it then waits here until the graph is built. The whole
// registry is forgotten at every screen change. GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include "render/FunctionIds.h"

namespace KPN {
namespace Controls {

class TrendGraphAbs;
class ValueControl;

class GraphLinkRegistry {
 public:
  static constexpr uint16_t kStartTime = 0x0C00;
  static constexpr uint16_t kStopTime = 0x0C01;
  static constexpr uint16_t kRulerTime = 0x0C02;
  static constexpr uint16_t kAutoscroll = SF::Ids::StartStopAutoscroll;

  // A button of the link kind for the graph of the object id (formatName:
  // the time format of a time button). Linked at once when that graph is
  // built, else kept until it is; other kinds are ignored.
  static void LinkItem(uint32_t graphId, const std::string& formatName, ValueControl& button, uint16_t kind);
  // A new graph takes the buttons waiting for its id (autoscroll buttons
  // first, then start, stop and ruler time); they stay waiting, so that a
  // second graph of the same id gets them too.
  static void ResolvePendingLinks(TrendGraphAbs& graph);
  // Enters the graph under its id; the first graph of an id keeps it.
  static void Register(TrendGraphAbs& graph);
  // A graph that goes is never handed out again.
  static void Leave(const TrendGraphAbs& graph);
  // At every screen change.
  static void Clear();

  static TrendGraphAbs* Find(uint32_t graphId);
  static std::size_t PendingCount();
};

// Gives the button what the link kind shows of the graph: a time text of
// the start, stop or ruler time, or the autoscroll state.
void LinkButtonToGraph(TrendGraphAbs& graph, ValueControl& button, const std::string& formatName, uint16_t kind);

}  // namespace Controls
}  // namespace KPN
