// What the rest of the runtime asks of a scrollable view (screen item 1020):
// turning its pages for the page special functions, and linking the
// navigation buttons that it shows and hides at its first and last page.
// ScrollableViewRegistry is the process-wide index of the views and of the
// buttons made before their view: buttons and views of one screen may come
// in either order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

class CGUIObject;

namespace KPN {
namespace Controls {

class ScreenContainer;
class ScreenContainerAbs;

class ScrollableViewAbs {
 public:
  // Navigation kinds: the special-function id minus 0x1200.
  enum NavigationKind { kNext = 0, kPrevious = 1, kFirst = 3, kLast = 4 };
  virtual ~ScrollableViewAbs() = default;
  // Each answers whether the view turned (false at the boundary, for a
  // hidden or missing page, and without pages).
  virtual bool NextPage() = 0;
  virtual bool PreviousPage() = 0;
  virtual bool GoToPage(uint16_t page) = 0;
  virtual bool FirstPage(bool immediate) = 0;
  virtual bool LastPage() = 0;
  // The button is shown and hidden with the view's boundary of the kind.
  virtual void LinkNavigationButton(NavigationKind kind, CGUIObject* button) = 0;
  // Tells the linked buttons where the view stands now.
  virtual void NotifyAtFirst() = 0;
};

// Page functions and navigation keys name a view by its item index (the
// index of its item header): the view with that index among the screen's own
// controls; null when it has none.
ScrollableViewAbs* FindScrollableView(const ScreenContainer& screen, uint32_t index);

class ScrollableViewRegistry {
 public:
  static constexpr uint16_t kFirstNavigationFunction = 0x1200;
  // The first view registered under an index keeps it until Clear; the
  // view receives the buttons that wait under its index.
  static void Register(uint32_t index, ScrollableViewAbs& view);
  // A view that goes is never reached again.
  static void Unregister(const ScrollableViewAbs& view);
  static ScrollableViewAbs* Find(uint32_t index);
  // A button of special function 0x1200 to 0x1204 for the view of the
  // index: linked now when the view exists (0x1202 links nothing and lets
  // the view tell its buttons again), else kept for it until the screen
  // changes or the button's container (owner) goes.
  static void RegisterNavigationButton(uint32_t index, CGUIObject* button, uint16_t functionId,
                                       const ScreenContainerAbs* owner = nullptr);
  // At every screen change: the waiting buttons and the views go.
  static void ClearNavigationButtons();
  static void ClearViews();
  static std::size_t WaitingButtonCount();

 private:
  static std::map<uint32_t, ScrollableViewAbs*>& Views();
  struct WaitingButton {
    CGUIObject* button;
    const ScreenContainerAbs* owner;
  };
  static std::multimap<uint32_t, WaitingButton>* Waiting();
  static void ForgetOwner(const ScreenContainerAbs* owner);
};

}  // namespace Controls
}  // namespace KPN
