// Buttons under the kit's event delivery: press and release actions by
// touch mode, auto-repeat on the kit timer's controllable clock, a held
// press-and-release button that is hidden or disabled.
#include "controls/buttons/Button.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/platform/guikit/GuiKitFixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace KPN::Controls;

namespace {

// Appends its name to the shared log and ignores the coordinates. Press and release write to the
// same log, so the tests can compare their order as well as their number.
class Recording : public Action {
 public:
  Recording(std::vector<std::string>& log, const char* name) : m_log(log), m_name(name) {}
  void Execute(int32_t, int32_t) override { m_log.push_back(m_name); }

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

// The first three values are alternative touch modes; kAutoRepeat is a separate bit that is
// combined with a mode by OR, as in kClick | kAutoRepeat.
const uint8_t kClick = 1, kLongClick = 2, kDoubleClick = 3, kAutoRepeat = 0x40;

class Buttons : public GuiKitFixture {
 protected:
  // A 40 x 20 button at (10, 10) with both actions unless told.
  Button* Make(uint8_t touch, bool pressAction = true, bool releaseAction = true, bool passive = false) {
    // The item takes edges, not a size: left 10, top 10, right 50 and bottom 30 give the 40 x 20
    // button.
    ControlRecords::Item item(10, 10, 50, 30, 0, touch);
    auto* button = new Button(&screen, item.bytes.data(), nullptr, TableColors(), passive);
    gui->AddObject(button);
    if (pressAction) button->SetPressAction(new Recording(log, "press"));
    if (releaseAction) button->SetReleaseAction(new Recording(log, "release"));
    return button;
  }
  void Mouse(int type, int x, int y) { gui->HandleEvent(CGUIMouseEvent(type, 0, x, y, type != ET_LBUTTONUP, false)); }
  // Lets the clock run to ms after the start, one ms at a time.
  void RunTo(uint32_t ms) {
    // The target is counted from start, not from the current time: RunTo(2100) after RunTo(2000)
    // advances 100 ms, and a target already reached does nothing. Single steps let the timer see
    // every millisecond, so no tick of a short interval is jumped over.
    while (now < start + ms) {
      ++now;
      CGUITimer::Instance().Process();
    }
  }
  TestScreen screen;
  std::vector<std::string> log;
  // Must be set to now before the press in a test that uses RunTo, so that the times count from
  // that press.
  uint32_t start = 0;
};

}  // namespace

TEST_F(Buttons, TouchModesDecideWhichEventsAct) {
  struct Case {
    const char* name;
    uint8_t touch;
    bool press, release, passive;
    // Each event is a type with its x and y. The point (20, 20) lies on the button, (200, 200)
    // lies outside it.
    std::vector<std::pair<int, std::pair<int, int>>> events;
    std::vector<std::string> expected;
  };
  // The two outside cases differ only in the press action. With one, the release follows even
  // outside, so a press that has acted is not left without its release; with the release action
  // alone, sliding off cancels it.
  const std::vector<Case> cases = {
      {"click",
       kClick,
       true,
       true,
       false,
       {{ET_LBUTTONDOWN, {20, 20}}, {ET_LBUTTONUP, {20, 20}}},
       {"press", "release"}},
      {"passive ignores everything",
       kClick,
       true,
       true,
       true,
       {{ET_LBUTTONDOWN, {20, 20}}, {ET_LBUTTONUP, {20, 20}}},
       {}},
      {"both actions release outside too",
       kClick,
       true,
       true,
       false,
       {{ET_LBUTTONDOWN, {20, 20}}, {ET_MOUSEMOVE_DOWN, {200, 200}}, {ET_LBUTTONUP, {200, 200}}},
       {"press", "release"}},
      {"release action alone: outside is no release",
       kClick,
       false,
       true,
       false,
       {{ET_LBUTTONDOWN, {20, 20}}, {ET_MOUSEMOVE_DOWN, {200, 200}}, {ET_LBUTTONUP, {200, 200}}},
       {}},
      {"long click waits for the hold",
       kLongClick,
       true,
       true,
       false,
       {{ET_LBUTTONDOWN, {20, 20}}, {ET_LBUTTONUP, {20, 20}}},
       {}},
      {"long click after the hold",
       kLongClick,
       true,
       true,
       false,
       {{ET_LBUTTONDOWN, {20, 20}}, {ET_LBUTTONHOLD, {20, 20}}, {ET_LBUTTONUP, {20, 20}}},
       {"press", "release"}},
      {"double-click mode ignores a single click",
       kDoubleClick,
       true,
       true,
       false,
       {{ET_LBUTTONDOWN, {20, 20}}, {ET_LBUTTONUP, {20, 20}}},
       {}},
      // A second tap soon after the first comes as a double click in place
      // of its press: in click mode it is one more tap, acting once.
      {"double tap in click mode acts once per tap",
       kClick,
       true,
       true,
       false,
       {{ET_LBUTTONDOWN, {20, 20}}, {ET_LBUTTONUP, {20, 20}}, {ET_LBUTTONDBLCLK, {20, 20}}, {ET_LBUTTONUP, {20, 20}}},
       {"press", "release", "press", "release"}},
      {"double tap on a release-only key (a toggle) acts on each release",
       kClick,
       false,
       true,
       false,
       {{ET_LBUTTONDOWN, {20, 20}}, {ET_LBUTTONUP, {20, 20}}, {ET_LBUTTONDBLCLK, {20, 20}}, {ET_LBUTTONUP, {20, 20}}},
       {"release", "release"}},
      {"double tap in double-click mode presses once",
       kDoubleClick,
       true,
       true,
       false,
       {{ET_LBUTTONDOWN, {20, 20}}, {ET_LBUTTONUP, {20, 20}}, {ET_LBUTTONDBLCLK, {20, 20}}, {ET_LBUTTONUP, {20, 20}}},
       {"press", "release"}},
      {"passive ignores a double tap",
       kClick,
       true,
       true,
       true,
       {{ET_LBUTTONDBLCLK, {20, 20}}, {ET_LBUTTONUP, {20, 20}}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    Button* button = Make(c.touch, c.press, c.release, c.passive);
    for (const auto& e : c.events) Mouse(e.first, e.second.first, e.second.second);
    EXPECT_EQ(log, c.expected);
    // Whatever the events were, no press may be left pending once they are over.
    EXPECT_FALSE(button->IsPressPending());
    // Each case puts its button at the same place, so the old one has to go before the next case
    // sends its events there.
    delete button;
  }
}

TEST_F(Buttons, AutoRepeatRunsTheReleaseActionFasterAndFaster) {
  // There is no press action, so each log entry is one run of the release action, by a tick or by
  // the real release.
  Button* button = Make(kClick | kAutoRepeat, false, true);
  start = now;
  Mouse(ET_LBUTTONDOWN, 20, 20);
  // The first tick comes at 1000 ms, so one millisecond earlier nothing has run.
  RunTo(999);
  EXPECT_TRUE(log.empty());
  RunTo(1000);
  EXPECT_EQ(log.size(), 1u);  // the first tick acts
  RunTo(2000);
  // This tick at 2000 ms runs no action; it shortens the interval from 1000 ms to 100 ms, which
  // puts the next tick at 2100.
  EXPECT_EQ(log.size(), 1u);  // the second only speeds up
  RunTo(2100);
  EXPECT_EQ(log.size(), 2u);
  // Ticks 3 to 51 act every 100 ms; the 52nd switches to 10 ms.
  RunTo(2000 + 50 * 100);
  // Tick 3 falls at 2100 ms and tick 51 at 6900, which makes 49 actions. Tick 52 at 7000 only
  // changes the interval, so the total is 1 + 49 = 50.
  EXPECT_EQ(log.size(), 1u + 49u);
  RunTo(2000 + 50 * 100 + 10);
  EXPECT_EQ(log.size(), 1u + 49u + 1u);
  RunTo(2000 + 50 * 100 + 100);
  // From 7000 to 7100 ms there are ten ticks of 10 ms, and each one acts.
  EXPECT_EQ(log.size(), 1u + 49u + 10u);
  const std::size_t before = log.size();
  Mouse(ET_LBUTTONUP, 20, 20);
  // Runs on well past many 10 ms intervals, so a timer that survived the release would show up as
  // extra entries.
  RunTo(10000);
  EXPECT_EQ(log.size(), before + 1);  // the release itself, then nothing
  EXPECT_EQ(button->GetRepeatCount(), 0u);
}

TEST_F(Buttons, AutoRepeatReleasedBeforeTheFirstTickActsOnce) {
  Make(kClick | kAutoRepeat, false, true);
  start = now;
  Mouse(ET_LBUTTONDOWN, 20, 20);
  // Stops halfway to the first tick at 1000 ms, so the one expected entry can come only from the
  // release.
  RunTo(500);
  Mouse(ET_LBUTTONUP, 20, 20);
  // Passes the times of the first ticks to show that the release has also ended the repeat.
  RunTo(5000);
  EXPECT_EQ(log, (std::vector<std::string>{"release"}));
}

TEST_F(Buttons, HidingOrDisablingAHeldPairEndsThePressOnce) {
  const std::vector<std::pair<const char*, std::function<void(Button*)>>> ways = {
      {"hidden", [](Button* b) { b->SetInvisible(true); }},
      {"disabled", [](Button* b) { b->SetDisabled(true); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.first);
    log.clear();
    Button* button = Make(kClick);
    // Links the two actions as a pair: once the press has run, its release has to follow exactly
    // once, however the hold ends.
    button->SetPressAndRelease(true);
    Mouse(ET_LBUTTONDOWN, 20, 20);
    way.second(button);
    // The finger lifts only after the button has been hidden or disabled. The log must still hold
    // a single release, neither missing nor doubled.
    Mouse(ET_LBUTTONUP, 20, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
    // The kit must not keep the button as its pressed object, since the button is deleted next.
    EXPECT_EQ(gui->GetPressedObject(), nullptr);
    delete button;
  }
}

TEST_F(Buttons, SlidingOffAndBackOnAPairReleasesAndPressesAgain) {
  Button* button = Make(kClick);
  button->SetPressAndRelease(true);
  Mouse(ET_LBUTTONDOWN, 20, 20);
  // For a pair, leaving the button runs the release at once, and coming back to (25, 25) with the
  // finger still down runs the press again. The final lift releases that second press, which gives
  // four entries.
  Mouse(ET_MOUSEMOVE_DOWN, 200, 200);
  Mouse(ET_MOUSEMOVE_DOWN, 25, 25);
  Mouse(ET_LBUTTONUP, 25, 25);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "release", "press", "release"}));
}
