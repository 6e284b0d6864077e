// kdx with real clicks on a private virtual display: a change-screen button
// hands its change kind to the screen change as its transition. A slide
// brings the new screen in over the screen left, which stands still; a push
// moves the screen left out while the new one follows it in.
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Picture = Fixtures::VirtualDisplay::Picture;
using AppTest::Box;
using Fixtures::Bytes;
using Fixtures::ItemSpec;

const uint32_t kRed = 0xC00000, kGreen = 0x00C000, kGrey = 0x808080, kBlue = 0x2040C0;
const Box kButton{300, 20, 500, 80};
const Box kBody{0, 120, 800, 480};
const int kRow = 300, kButtonRow = 50;
// Change kinds: 1 slides the new screen in from the left, 9 pushes to the
// left.
const uint8_t kSlideFromLeft = 1, kPushLeft = 9;

ItemSpec Item(uint16_t type, uint32_t index, const Box& box, Bytes record, std::vector<Bytes> looks = {}) {
  ItemSpec item;
  item.typeId = type;
  item.index = index;
  item.left = int16_t(box.left), item.top = int16_t(box.top);
  item.right = int16_t(box.right), item.bottom = int16_t(box.bottom);
  item.record = std::move(record);
  if (!looks.empty()) {
    item.frameKind = 4;
    item.touch = 1;
    item.appearanceKind = 0;
    item.appearance = std::move(looks);
  }
  return item;
}

// A screen of one colour with a button to the other screen.
Fixtures::ScreenSpec ColourScreen(const std::string& name, uint32_t colour, uint32_t button, uint16_t target,
                                  uint8_t kind) {
  Fixtures::ScreenSpec screen;
  screen.kind = 5;
  screen.name = name;
  screen.items.push_back(
      Item(3, 1, Box{0, 0, 800, 480}, Fixtures::ShapeRecord(0xFF000000u | colour, 0xFF000000u | colour, 1)));
  const Bytes look = AppTest::BackgroundStyle(button);
  screen.items.push_back(Item(1000, 2, kButton, Fixtures::ScreenButtonRecord(target, kind), {look, look}));
  return screen;
}

bool Is(const Picture& p, int x, int y, uint32_t colour) { return AppTest::Near(p.At(x, y), colour); }

class KdxTransition : public AppTest::KdxOnDisplay {
 protected:
  KdxTransition() : AppTest::KdxOnDisplay("KdxTransition") {}
  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("transition", {});
    writer.AddScreenFile(1, "Red_1.kvs", Fixtures::BuildScreenFile(ColourScreen("Red", kRed, kGrey, 2, kSlideFromLeft)),
                         0, 0);
    writer.AddScreenFile(2, "Green_2.kvs",
                         Fixtures::BuildScreenFile(ColourScreen("Green", kGreen, kBlue, 1, kPushLeft)), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }
  bool Shows(const std::string& name, uint32_t colour) {
    return Watch(name, 20000, [&](const Picture& p) { return AppTest::Share(p, kBody, colour) > 0.9; });
  }
  // Captures until the change has ended; true when one picture on the way
  // showed the check.
  bool SeenOnTheWay(uint32_t target, const std::function<bool(const Picture&)>& check) {
    bool seen = false;
    Watch("way", 20000, [&](const Picture& p) {
      seen = seen || check(p);
      return AppTest::Share(p, kBody, target) > 0.9;
    });
    return seen;
  }
};

}  // namespace

TEST_F(KdxTransition, TheButtonsChangeKindSlidesOrPushesTheScreens) {
  Start();
  ASSERT_TRUE(Shows("red", kRed)) << process->Stderr() << Log();
  // A slide from the left: green comes in at the left edge while the red
  // screen and its button stand where they stood. A push to the left:
  // the green screen leaves at the left edge, its button with it, and red
  // comes in at the right. A busy machine may draw no picture on the way:
  // the changes are repeated a few times.
  bool slid = false, pushed = false;
  for (int round = 0; round < 4 && !(slid && pushed); ++round) {
    SCOPED_TRACE(round);
    Click(kButton);
    slid = SeenOnTheWay(kGreen,
                        [](const Picture& p) {
                          return Is(p, 5, kRow, kGreen) && Is(p, 795, kRow, kRed) &&
                                 Is(p, kButton.right - 10, kButtonRow, kGrey);
                        }) ||
           slid;
    ASSERT_TRUE(Shows("green", kGreen)) << Log();
    Click(kButton);
    pushed = SeenOnTheWay(kRed,
                          [](const Picture& p) {
                            if (!Is(p, 5, kRow, kGreen) || !Is(p, 795, kRow, kRed)) return false;
                            for (int x = 0; x < kButton.left - 10; ++x)
                              if (Is(p, x, kButtonRow, kBlue)) return true;
                            return false;
                          }) ||
             pushed;
    ASSERT_TRUE(Shows("red-again", kRed)) << Log();
  }
  EXPECT_TRUE(slid);
  EXPECT_TRUE(pushed);
  EXPECT_NE(std::string::npos, Log().find("Change to screen: 2")) << Log();
}
