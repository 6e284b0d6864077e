// The page special functions reach the scrollable view with their number on
// the main screen; navigation buttons wait for their view and are linked to
// it; a screen change forgets both.

#include <gtest/gtest.h>

#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/ScrollableViewAbs.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "platform/guikit/CGUIObject.h"
#include "sf/Functors.h"
#include "tests/screen/ManagerFixture.h"

using namespace ScreenTest;
using KPN::Controls::ScrollableViewAbs;
using KPN::Controls::ScrollableViewRegistry;

namespace {

// Checks how the page functions 0x1200 to 0x1204 and the navigation buttons find a scrollable view
// by its number. FakeView stands for such a view: it records the page calls, button links and
// notifications it gets, and gives back an answer the test chooses. The fixture starts a screen
// manager on screen 1; AddView puts views on that screen, and Run sends a function through
// SF::SubScreen to them. The later tests call ScrollableViewRegistry directly, with views that
// belong to no screen. The registry is static state shared by the tests, so TearDown has to empty
// it.
class FakeView : public KPN::Controls::ScreenControl, public ScrollableViewAbs {
 public:
  FakeView(KPN::Controls::ScreenContainer* screen, uint32_t index) : ScreenControl(nullptr, screen) {
    SetTypeId(1020);
    SetIndex(int32_t(index));
  }
  bool NextPage() override { return Note("next", answer); }
  bool PreviousPage() override { return Note("previous", answer); }
  bool GoToPage(uint16_t page) override { return Note("page " + std::to_string(page), answer); }
  bool FirstPage(bool immediate) override { return Note(immediate ? "first now" : "first", answer); }
  bool LastPage() override { return Note("last", answer); }
  void LinkNavigationButton(NavigationKind kind, CGUIObject* button) override { linked.push_back({kind, button}); }
  void NotifyAtFirst() override { ++notified; }

  // Returned by the five page calls after the call is recorded, so a refused turn still shows up
  // in calls.
  bool answer = true;
  std::vector<std::string> calls;
  // The button pointers are borrowed and only compared by address.
  std::vector<std::pair<NavigationKind, CGUIObject*>> linked;
  int notified = 0;

 private:
  bool Note(const std::string& call, bool result) {
    calls.push_back(call);
    return result;
  }
};

class ScrollableViewPages : public ::testing::Test {
 protected:
  // Both screen files must exist before they are needed: screen 1 for the start here, screen 2 for
  // the test that changes the screen.
  void SetUp() override {
    env.WriteScreen(1, Fixtures::BuildScreenFile(Fixtures::ScreenSpec()));
    env.WriteScreen(2, Fixtures::BuildScreenFile(Fixtures::ScreenSpec()));
    menv.animations = false;
    screens.Start(env, menv, 1);
    manager = screens.manager.get();
    ASSERT_TRUE(manager->ShowStartScreen());
    screen = dynamic_cast<KPN::Controls::ScreenContainer*>(manager->GetCurrentScreen());
    ASSERT_NE(nullptr, screen);
  }
  // A button may still be waiting when a test ends, and the buttons are locals of the test body,
  // already destroyed by now. Clearing both lists keeps the next test from meeting those pointers.
  void TearDown() override {
    ScrollableViewRegistry::ClearViews();
    ScrollableViewRegistry::ClearNavigationButtons();
    screens.Stop();
  }
  // The result is the special function's own. Only go-to-page is given a second parameter here,
  // the page number.
  bool Run(uint16_t id, uint32_t view, uint32_t second = 0) {
    SF::Completion done;
    return SF::SubScreen(nullptr)(id, SF::Param(view, ""), SF::Param(second, ""), nullptr, -1, SF::Caller::Screen,
                                  done);
  }
  // The view is built with the screen and goes with it.
  FakeView& AddView(uint32_t index) {
    auto* view = new FakeView(screen, index);
    screen->AddChild(view);
    // Register is not called on the registry here, yet the functions find the view by its index,
    // so putting it on the screen has to be enough.
    screen->RegisterControl(view);
    return *view;
  }

  ContainerEnvironment env;
  TestManagerEnvironment menv;
  ManagerFixture screens;
  ScreenManager* manager = nullptr;
  KPN::Controls::ScreenContainer* screen = nullptr;
};

}  // namespace

TEST_F(ScrollableViewPages, EachFunctionTurnsTheViewOfItsNumber) {
  // View 3 is there to show that a function leaves views with other numbers alone.
  FakeView& other = AddView(3);
  FakeView& view = AddView(7);
  EXPECT_TRUE(Run(0x1200, 7));
  EXPECT_TRUE(Run(0x1201, 7));
  // The second parameter 4 arrives as the page, recorded as "page 4". Function 0x1203 below
  // arrives with immediate false, hence "first" and not "first now".
  EXPECT_TRUE(Run(0x1202, 7, 4));
  EXPECT_TRUE(Run(0x1203, 7));
  EXPECT_TRUE(Run(0x1204, 7));
  EXPECT_EQ((std::vector<std::string>{"next", "previous", "page 4", "first", "last"}), view.calls);
  EXPECT_TRUE(other.calls.empty());
  // The view's answer is the function's: no turn at the last page.
  view.answer = false;
  EXPECT_FALSE(Run(0x1200, 7));
}

TEST_F(ScrollableViewPages, WithoutAViewOfTheNumberNothingTurns) {
  FakeView& view = AddView(7);
  EXPECT_FALSE(Run(0x1200, 8));
  // 0x10007 has 7 in its low 16 bits, so a number cut to 16 bits would wrongly turn view 7.
  EXPECT_FALSE(Run(0x1200, 0x10007));  // all 32 bits of the number count
  EXPECT_FALSE(Run(0x1204, 0));
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(ScrollableViewPages, NavigationButtonsWaitForTheirViewUntilTheScreenChanges) {
  CGUIObject next(nullptr, 0, 0, 0, 0), last(nullptr, 0, 0, 0, 0), elsewhere(nullptr, 0, 0, 0, 0);
  ScrollableViewRegistry::RegisterNavigationButton(7, &next, 0x1200);
  ScrollableViewRegistry::RegisterNavigationButton(9, &elsewhere, 0x1201);
  ScrollableViewRegistry::RegisterNavigationButton(7, &last, 0x1202);  // go-to-page links nothing
  // Three registrations leave two waiting: one for view 7 and one for view 9.
  EXPECT_EQ(2u, ScrollableViewRegistry::WaitingButtonCount());

  FakeView view(nullptr, 7);
  ScrollableViewRegistry::Register(7, view);
  // Registering view 7 hands over only its own waiting button; the one for view 9 stays.
  ASSERT_EQ(1u, view.linked.size());
  EXPECT_EQ(ScrollableViewAbs::kNext, view.linked[0].first);
  EXPECT_EQ(&next, view.linked[0].second);
  EXPECT_EQ(1, view.notified);
  // A button made after its view is linked at once.
  ScrollableViewRegistry::RegisterNavigationButton(7, &last, 0x1204);
  ASSERT_EQ(2u, view.linked.size());
  EXPECT_EQ(ScrollableViewAbs::kLast, view.linked[1].first);
  ScrollableViewRegistry::RegisterNavigationButton(7, &last, 0x1202);
  EXPECT_EQ(2, view.notified);
  // The first view of an index keeps it.
  FakeView second(nullptr, 7);
  ScrollableViewRegistry::Register(7, second);
  EXPECT_EQ(&view, ScrollableViewRegistry::Find(7));

  // The button for view 9 is still waiting and view is still alive on the stack, so both must be
  // dropped by the screen change itself.
  ASSERT_TRUE(manager->ChangeScreen(2, 0, false, false));
  EXPECT_EQ(0u, ScrollableViewRegistry::WaitingButtonCount());
  EXPECT_EQ(nullptr, ScrollableViewRegistry::Find(7));
}

TEST_F(ScrollableViewPages, AViewThatGoesIsNeverReachedAgain) {
  CGUIObject next(nullptr, 0, 0, 0, 0);
  {
    FakeView view(nullptr, 5);
    ScrollableViewRegistry::Register(5, view);
    // Done while the view still exists; after the block an entry left behind would point to a
    // destroyed object.
    ScrollableViewRegistry::Unregister(view);
  }
  EXPECT_EQ(nullptr, ScrollableViewRegistry::Find(5));
  ScrollableViewRegistry::RegisterNavigationButton(5, &next, 0x1200);
  // With the view gone, the new button is kept waiting as if view 5 had never been there.
  EXPECT_EQ(1u, ScrollableViewRegistry::WaitingButtonCount());
}
