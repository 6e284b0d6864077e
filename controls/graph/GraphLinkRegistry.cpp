/*
 * Keeps two sets under the graph's object id: the graphs that are built, and the buttons that
 * still wait for one. A button whose graph is found is linked on the spot; otherwise it is queued
 * by kind, and the graph collects it through ResolvePendingLinks. Linking swaps the button's value
 * source and handler and then refreshes it. One registry object serves all callers, and it holds
 * plain pointers, so Leave, Clear and the hook for vanishing containers must remove entries before
 * their objects are gone.
 */
#include "controls/graph/GraphLinkRegistry.h"

#include "controls/buttons/ValueActions.h"
#include "controls/foundation/ScreenContainerAbs.h"
#include "controls/graph/GraphTimeText.h"
#include "controls/graph/TrendGraphAbs.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace KPN {
namespace Controls {

namespace {

struct Waiting {
  ValueControl* button;
  std::string format;
  // The button's container: the button goes with it.
  const ScreenContainerAbs* owner;
};

// The autoscroll kind first: the order in which a new graph takes them.
const uint16_t kKinds[] = {GraphLinkRegistry::kAutoscroll, GraphLinkRegistry::kStartTime, GraphLinkRegistry::kStopTime,
                           GraphLinkRegistry::kRulerTime};

struct Registry {
  std::map<uint32_t, TrendGraphAbs*> graphs;
  // One per kind, in kKinds order; equal ids keep their insertion order.
  std::multimap<uint32_t, Waiting> waiting[4];
};

void ForgetOwner(const ScreenContainerAbs* owner);

// Never destroyed: containers may still go while the process ends.
Registry& Get() {
  // The hook is installed in the same step that creates the registry, so it is in place before the
  // first button can wait.
  static Registry* registry = [] {
    ScreenContainerAbs::AddGoneHook(&ForgetOwner);
    return new Registry;
  }();
  return *registry;
}

// The waiting buttons of a container that goes are never linked.
void ForgetOwner(const ScreenContainerAbs* owner) { ForgetEntriesOf(owner, Get().waiting, std::size(Get().waiting)); }

// Turns a kind into its index in kKinds and in Registry::waiting; kStartTime gives 1, an unknown
// kind -1.
int KindSlot(uint16_t kind) {
  for (int i = 0; i < 4; ++i)
    if (kKinds[i] == kind) return i;
  return -1;
}

void Link(TrendGraphAbs& graph, ValueControl& button, const std::string& format, uint16_t kind) {
  LinkButtonToGraph(graph, button, format, kind);
  graph.AddLinkedItem(&button);
}

// A value source that shares the graph's value.
class SharedValueSource : public ValueSourceAbs {
 public:
  explicit SharedValueSource(std::shared_ptr<Value> value) : m_value(std::move(value)) {}
  Value* GetTag() const override { return m_value.get(); }

 private:
  // A share in the value, so the button can still read it after the graph has dropped its own.
  std::shared_ptr<Value> m_value;
};

}  // namespace

// Picks the graph's value for the kind, then replaces source and handler. The closing
// OnValueChanged makes the button show the current value without waiting for the next change.
void LinkButtonToGraph(TrendGraphAbs& graph, ValueControl& button, const std::string& formatName, uint16_t kind) {
  std::shared_ptr<Value> value;
  switch (kind) {
    case GraphLinkRegistry::kStartTime: value = graph.GetStartTimeValue(); break;
    case GraphLinkRegistry::kStopTime: value = graph.GetStopTimeValue(); break;
    case GraphLinkRegistry::kRulerTime: value = graph.GetRulerTimeValue(); break;
    case GraphLinkRegistry::kAutoscroll: value = graph.GetAutoscrollValue(); break;
    default: break;
  }
  // An unknown kind, or a graph without this value, leaves the button as it was.
  if (!value) return;
  if (kind == GraphLinkRegistry::kAutoscroll) {
    button.ReplaceValueSource(new SharedValueSource(value));
    button.SetValueHandler(new TagValueBinding(button, TagValueBinding::kNoMask));
  } else {
    button.ReplaceValueSource(new GraphTimeText(value, &button, formatName, kind));
    button.SetValueHandler(new GraphTimeTextRefresh(button));
  }
  button.OnValueChanged();
}

void GraphLinkRegistry::LinkItem(uint32_t graphId, const std::string& formatName, ValueControl& button, uint16_t kind) {
  // Checked before anything else, because the slot indexes the waiting array and -1 would fall
  // outside it.
  const int slot = KindSlot(kind);
  if (slot < 0) return;
  Registry& r = Get();
  const auto found = r.graphs.find(graphId);
  if (found != r.graphs.end())
    Link(*found->second, button, formatName, kind);
  else
    r.waiting[slot].emplace(graphId, Waiting{&button, formatName, button.GetOwner()});
}

// Does not enter the graph in the registry: buttons that come later find it only after Register.
void GraphLinkRegistry::ResolvePendingLinks(TrendGraphAbs& graph) {
  Registry& r = Get();
  const uint32_t id = graph.GetObjectIndex();
  for (int slot = 0; slot < 4; ++slot) {
    const auto range = r.waiting[slot].equal_range(id);
    for (auto it = range.first; it != range.second; ++it)
      Link(graph, *it->second.button, it->second.format, kKinds[slot]);
  }
}

void GraphLinkRegistry::Register(TrendGraphAbs& graph) { Get().graphs.emplace(graph.GetObjectIndex(), &graph); }

void GraphLinkRegistry::Leave(const TrendGraphAbs& graph) {
  Registry& r = Get();
  // Searches by address, not by id: the entry under this graph's id may belong to another graph
  // that registered first.
  for (auto it = r.graphs.begin(); it != r.graphs.end();)
    it = it->second == &graph ? r.graphs.erase(it) : std::next(it);
}

void GraphLinkRegistry::Clear() {
  Registry& r = Get();
  r.graphs.clear();
  for (auto& waiting : r.waiting) waiting.clear();
}

TrendGraphAbs* GraphLinkRegistry::Find(uint32_t graphId) {
  const auto found = Get().graphs.find(graphId);
  return found == Get().graphs.end() ? nullptr : found->second;
}

// Counts linked buttons too, since ResolvePendingLinks leaves its entries in place.
std::size_t GraphLinkRegistry::PendingCount() {
  std::size_t n = 0;
  for (const auto& waiting : Get().waiting) n += waiting.size();
  return n;
}

}  // namespace Controls
}  // namespace KPN
