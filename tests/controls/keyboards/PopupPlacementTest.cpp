// Where a pop-up opens: the nine alignments in its parent, next to the
// anchor of the field that opened it, and where the operator left it, for
// the run and across a restart through the configuration.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "controls/keyboards/PopupContainer.h"
#include "platform/guikit/CGUICompositeObject.h"

using KPN::Controls::PopupContainer;
using KPN::Controls::PositionMemory;

namespace {

// Converts whole pixels to the kit's 16.16 fixed-point numbers.
eC_Value Px(int v) { return eC_FromInt(v); }

// The smallest pop-up that can be placed: 200 by 100 pixels, with empty handlers for opening and
// ending, so only the placement of the base class is tested.
class TestPopup : public PopupContainer {
 public:
  TestPopup(CGUICompositeObject* parent, uint16_t kind)
      : PopupContainer(parent, nullptr, nullptr, CGUIRect::FromSize(0, 0, Px(200), Px(100)), 7, kind, false) {}
  void OnOpened() override {}
  void EndPopup(bool, bool) override {}
  bool HasNoEntryTextField() const override { return true; }
};

// An 800 by 480 parent; the expected positions below follow from this size and that of the pop-up.
struct Display {
  CGUICompositeObject parent{nullptr, 0, 0, Px(800), Px(480), 0};
};

struct Point {
  int x, y;
};

// The shift drops the fraction, so a test that cares about half pixels has to compare the raw
// position.
Point At(const PopupContainer& p) { return {p.GetRelXPos() >> 16, p.GetRelYPos() >> 16}; }

TEST(PopupPlacement, NineAlignments) {
  // Alignments run row by row from 1 at the top left to 9 at the bottom right. The centre is (800
  // - 200) / 2 = 300 and (480 - 100) / 2 = 190, the far edges 800 - 200 = 600 and 480 - 100 = 380.
  const std::vector<Point> expected = {{0, 0},     {300, 0}, {600, 0},   {0, 190},  {300, 190},
                                       {600, 190}, {0, 380}, {300, 380}, {600, 380}};
  for (uint8_t a = 1; a <= 9; ++a) {
    Display display;
    auto* popup = new TestPopup(&display.parent, 0);
    popup->Place(true, true, a);
    EXPECT_EQ(expected[a - 1].x, At(*popup).x) << "alignment " << int(a);
    EXPECT_EQ(expected[a - 1].y, At(*popup).y) << "alignment " << int(a);
  }
}

TEST(PopupPlacement, NextToTheAnchor) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    uint16_t kind;
    Point at;
  };
  // The right side is tried first: 780 + 200 passes 800, so the pop-up goes left to 700 - 200 =
  // 500. If 420 + 100 passes 480, its lower edge meets the field's at 450, giving 350. Only when
  // neither side has room is it put below the field, and then above.
  const std::vector<Case> cases = {
      {"right of the field", 100, 100, 200, 130, 0, {200, 100}},
      {"left near the right border", 700, 100, 780, 130, 0, {500, 100}},
      {"left and above near the bottom right corner", 700, 420, 780, 450, 0, {500, 350}},
      {"below a field as wide as the display", 0, 200, 800, 230, 0, {0, 230}},
      {"above a field at the bottom", 0, 400, 800, 430, 0, {0, 300}},
      {"nowhere: the kind's default", 0, 0, 800, 480, 0, {0, 0}},
      {"nowhere, centred kind", 0, 0, 800, 480, 6, {300, 190}},
      {"an anchor of zero width never anchors", 100, 100, 100, 130, 0, {0, 0}},
      {"an anchor of zero height never anchors", 100, 100, 200, 100, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Display display;
    auto* popup = new TestPopup(&display.parent, c.kind);
    // Set before Place, which works out the position from it.
    popup->SetAnchorRect(CGUIRect(Px(c.x1), Px(c.y1), Px(c.x2), Px(c.y2)));
    popup->Place(false, false, 0);
    EXPECT_EQ(c.at.x, At(*popup).x);
    EXPECT_EQ(c.at.y, At(*popup).y);
  }
}

// The configuration's stored positions in whole pixels.
struct Configuration {
  std::map<uint32_t, std::pair<uint16_t, uint16_t>> stored;
  std::unique_ptr<PositionMemory> Memory() {
    // Both functions capture this, so the configuration has to outlive the pop-ups that hold a
    // memory made here. The reader returns false for an unknown id and leaves x and y untouched.
    return std::make_unique<PositionMemory>(
        [this](uint32_t id, uint16_t& x, uint16_t& y) {
          const auto found = stored.find(id);
          if (found == stored.end()) return false;
          x = found->second.first, y = found->second.second;
          return true;
        },
        [this](uint32_t id, uint16_t x, uint16_t y) {
          stored[id] = {x, y};
        });
  }
};

TEST(PopupPlacement, TheRunAndTheConfigurationRememberThePosition) {
  Configuration configuration;
  Display display;
  auto* popup = new TestPopup(&display.parent, 0);
  popup->SetPositionMemory(configuration.Memory());
  popup->SetPopupId(65001);
  // Nothing is remembered yet, so alignment 5 centres the pop-up.
  popup->Place(false, false, 5);
  EXPECT_EQ(300, At(*popup).x);
  // The operator drags it away; closing stores it in whole pixels.
  popup->DoDrag(Px(-250) + 0x8000, Px(30), 0, 0);
  // The drag ends at 300 - 250 + 0.5 = 50.5 and 190 + 30 = 220. The half pixel is lost in the
  // configuration, which gets 50.
  popup->StorePosition();
  ASSERT_EQ(1u, configuration.stored.count(65001));
  EXPECT_EQ(50, configuration.stored[65001].first);
  EXPECT_EQ(220, configuration.stored[65001].second);

  // The second opening in the run takes the run's memory, not the
  // configuration.
  configuration.stored[65001] = {1, 1};
  popup->Place(false, false, 5);
  // The half pixel is still there, which shows that the position came from the run's memory; the
  // configuration now says 1, 1.
  EXPECT_EQ(popup->GetRelXPos(), Px(50) + 0x8000);
  EXPECT_EQ(220, At(*popup).y);

  // After a restart the configuration gives it back.
  configuration.stored[65001] = {50, 220};
  Display restarted;
  auto* again = new TestPopup(&restarted.parent, 0);
  // This memory is built anew and shares no run map with the first, so only the configuration can
  // supply the position.
  again->SetPositionMemory(configuration.Memory());
  again->SetPopupId(65001);
  again->Place(false, false, 5);
  EXPECT_EQ(50, At(*again).x);
  EXPECT_EQ(220, At(*again).y);
}

TEST(PopupPlacement, StoredPositionOutsideOnOneSideIsKept) {
  struct Case {
    const char* name;
    int x, y;
    Point at;
  };
  // x < 0 alone keeps the position; only x < 0 together with x + w beyond
  // the parent would fall back.
  const std::vector<Case> cases = {{"inside", 40, 60, {40, 60}}, {"left of the parent only", -20, 60, {-20, 60}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Display display;
    auto run = std::make_shared<PositionMemory::RunMap>();
    (*run)[9] = {Px(c.x), Px(c.y)};
    auto* popup = new TestPopup(&display.parent, 0);
    // The reader finds nothing, which leaves the prepared run map as the only source. If its entry
    // for id 9 were not used, alignment 5 would give 300, 190.
    popup->SetPositionMemory(std::make_unique<PositionMemory>([](uint32_t, uint16_t&, uint16_t&) { return false; },
                                                              [](uint32_t, uint16_t, uint16_t) {}, run));
    popup->SetPopupId(9);
    popup->Place(false, false, 5);
    EXPECT_EQ(c.at.x, At(*popup).x);
    EXPECT_EQ(c.at.y, At(*popup).y);
  }
}

}  // namespace
