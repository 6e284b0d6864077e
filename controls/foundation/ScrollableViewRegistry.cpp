/*
 * Brings scrollable views and their navigation buttons together, whichever is registered first.
 * Buttons without a view wait in one multimap per navigation kind, keyed by view index; Register
 * links them, while a button that finds its view is linked at once. Views and buttons are held as
 * plain pointers and not owned, so they have to be removed before they dangle: by Unregister, by
 * the clear functions or by the hook for a container that goes.
 */
#include "controls/foundation/ScrollableViewAbs.h"

#include <vector>

#include "controls/foundation/Control.h"
#include "controls/foundation/screens/ScreenContainer.h"

namespace KPN {
namespace Controls {

namespace {

const std::size_t kKinds = 5;  // 0x1200 to 0x1204; 0x1202 (go to page) waits for nothing

// The range test also rejects function ids below 0x1200, since their unsigned difference wraps to
// a huge number.
bool IsLinkedKind(uint32_t kind) { return kind < kKinds && kind != 2; }

}  // namespace

ScrollableViewAbs* FindScrollableView(const ScreenContainer& screen, uint32_t index) {
  std::vector<Control*> views;
  screen.CollectScrollableViews(views);
  // A control with the right index that is not a scrollable view is passed over, and the search
  // goes on.
  for (Control* control : views)
    if (static_cast<uint32_t>(control->GetIndex()) == index)
      if (auto* view = dynamic_cast<ScrollableViewAbs*>(control)) return view;
  return nullptr;
}

std::map<uint32_t, ScrollableViewAbs*>& ScrollableViewRegistry::Views() {
  static std::map<uint32_t, ScrollableViewAbs*> views;
  return views;
}

// Never destroyed: containers may still go while the process ends.
std::multimap<uint32_t, ScrollableViewRegistry::WaitingButton>* ScrollableViewRegistry::Waiting() {
  static std::multimap<uint32_t, WaitingButton>* waiting = [] {
    // Runs once, with the first use of the maps. AddGoneHook only stores the address, so
    // ForgetOwner does not re-enter this initialisation.
    ScreenContainerAbs::AddGoneHook(&ScrollableViewRegistry::ForgetOwner);
    return new std::multimap<uint32_t, WaitingButton>[kKinds];
  }();
  return waiting;
}

// Buttons registered without an owner match no container and wait until ClearNavigationButtons.
void ScrollableViewRegistry::ForgetOwner(const ScreenContainerAbs* owner) { ForgetEntriesOf(owner, Waiting(), kKinds); }

void ScrollableViewRegistry::Register(uint32_t index, ScrollableViewAbs& view) {
  for (uint32_t kind = 0; kind < kKinds; ++kind) {
    if (!IsLinkedKind(kind)) continue;
    // Linked buttons stay in the map; linking does not use them up.
    const auto range = Waiting()[kind].equal_range(index);
    for (auto it = range.first; it != range.second; ++it)
      view.LinkNavigationButton(static_cast<ScrollableViewAbs::NavigationKind>(kind), it->second.button);
  }
  Views().emplace(index, &view);
  // Comes after the linking, so that the buttons just linked are told as well.
  view.NotifyAtFirst();
}

void ScrollableViewRegistry::Unregister(const ScrollableViewAbs& view) {
  // Compares addresses, not indexes: a view that found its index taken removes nothing of the
  // earlier one.
  for (auto it = Views().begin(); it != Views().end();) it = it->second == &view ? Views().erase(it) : std::next(it);
}

ScrollableViewAbs* ScrollableViewRegistry::Find(uint32_t index) {
  const auto found = Views().find(index);
  return found == Views().end() ? nullptr : found->second;
}

void ScrollableViewRegistry::RegisterNavigationButton(uint32_t index, CGUIObject* button, uint16_t functionId,
                                                      const ScreenContainerAbs* owner) {
  if (!button) return;
  // 0x1204 gives kind 4, 0x1202 gives 2, and 0x11FF wraps to 0xFFFFFFFF.
  const uint32_t kind = uint32_t(functionId) - kFirstNavigationFunction;
  if (ScrollableViewAbs* view = Find(index)) {
    if (IsLinkedKind(kind))
      view->LinkNavigationButton(static_cast<ScrollableViewAbs::NavigationKind>(kind), button);
    else
      view->NotifyAtFirst();
    return;
  }
  // Other ids are dropped here, which also keeps the array index below kKinds.
  if (IsLinkedKind(kind)) Waiting()[kind].emplace(index, WaitingButton{button, owner});
}

void ScrollableViewRegistry::ClearNavigationButtons() {
  for (std::size_t kind = 0; kind < kKinds; ++kind) Waiting()[kind].clear();
}

void ScrollableViewRegistry::ClearViews() { Views().clear(); }

std::size_t ScrollableViewRegistry::WaitingButtonCount() {
  std::size_t count = 0;
  for (std::size_t kind = 0; kind < kKinds; ++kind) count += Waiting()[kind].size();
  return count;
}

}  // namespace Controls
}  // namespace KPN
