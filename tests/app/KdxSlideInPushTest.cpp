// kdx with real clicks (xdotool) on a private virtual display: a slide-in
// screen shown without the overlay option pushes the screen below out of its
// way, and that screen comes back to its place when the slide-in screen
// hides. The screen below carries a blue band at its left edge, so that
// pictures on the way show where it stands.
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using Picture = Fixtures::VirtualDisplay::Picture;
using AppTest::Box;

const uint32_t kRed = 0xC00000, kGreen = 0x00C000, kBlue = 0x2040C0, kGrey = 0x808080;
const int kSlideWidth = 200, kBandWidth = 100, kRow = 300;
const Box kSlideButton{300, 20, 500, 80}, kBeside{500, 250, 700, 350};

bool Is(const Picture& p, int x, int y, uint32_t colour) { return AppTest::Near(p.At(x, y), colour); }

class KdxSlideInPush : public AppTest::KdxOnDisplay {
 protected:
  KdxSlideInPush() : AppTest::KdxOnDisplay("KdxSlideInPush") {}

  // direction: the edge the slide-in screen enters from (0 left, 2 top).
  uint8_t direction = 0;

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("push", {});
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Main";
    auto area = [](uint32_t index, const Box& box, uint32_t colour) {
      Fixtures::ItemSpec item;
      item.typeId = 3;
      item.index = index;
      item.left = int16_t(box.left), item.top = int16_t(box.top);
      item.right = int16_t(box.right), item.bottom = int16_t(box.bottom);
      item.record = Fixtures::ShapeRecord(0xFF000000u | colour, 0xFF000000u | colour, 1);
      return item;
    };
    screen.items.push_back(area(1, Box{0, 0, 800, 480}, kRed));
    // The band: at the left edge, or along the top edge.
    screen.items.push_back(area(2, direction == 0 ? Box{0, 100, kBandWidth, 480} : Box{0, 0, 800, kBandWidth}, kBlue));
    // Options bit 0: push (no overlay); no dimming.
    screen.items.push_back(AppTest::ItemAt(1019, 3, kSlideButton, Fixtures::SlideInButtonRecord(30, direction, 0x01),
                                           {AppTest::BackgroundStyle(kGrey), AppTest::BackgroundStyle(kGrey)}));
    writer.AddScreenFile(1, "Main_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    const int16_t w = direction == 0 ? kSlideWidth : 800, h = direction == 0 ? 480 : kSlideWidth;
    writer.AddScreenFile(30, "Side_30.kvs", Fixtures::BuildScreenFile(AppTest::FilledScreen("Side", 34, w, h, kGreen)),
                         0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  // Captures until done holds; true when one picture on the way showed seen.
  bool SeenOnTheWay(const std::string& name, const std::function<bool(const Picture&)>& seen,
                    const std::function<bool(const Picture&)>& done, bool& saw) {
    return Watch(name, 20000, [&](const Picture& p) {
      saw = saw || seen(p);
      return done(p);
    });
  }
};

}  // namespace

TEST_F(KdxSlideInPush, FromTheLeftThePushedScreenMovesRightAndComesBack) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  const auto atRest = [](const Picture& p) {
    return Is(p, 5, kRow, kBlue) && Is(p, kBandWidth + 20, kRow, kRed) && Is(p, kSlideWidth + 20, kRow, kRed);
  };
  ASSERT_TRUE(Watch("start", 60000, atRest)) << process->Stderr() << Log();

  // Shown: the slide-in screen fills the left 200 pixels and the band
  // stands 200 pixels further right. On the way both are part way: green
  // at the left edge while the band has left it but not yet arrived.
  const auto pushed = [](const Picture& p) {
    return Is(p, 5, kRow, kGreen) && Is(p, kSlideWidth - 5, kRow, kGreen) && Is(p, kSlideWidth + 5, kRow, kBlue) &&
           Is(p, kSlideWidth + kBandWidth - 5, kRow, kBlue) && Is(p, kSlideWidth + kBandWidth + 20, kRow, kRed);
  };
  const auto between = [](const Picture& p) {
    if (!Is(p, 2, kRow, kGreen) || Is(p, kSlideWidth - 5, kRow, kGreen)) return false;
    for (int x = kBandWidth + 5; x < kSlideWidth; ++x)
      if (Is(p, x, kRow, kBlue)) return true;
    return false;
  };
  // A busy machine may draw no picture on the way: the showing is
  // repeated a few times; the end state must hold every time.
  bool sawIn = false, sawOut = false;
  for (int round = 0; round < 4 && !(sawIn && sawOut); ++round) {
    SCOPED_TRACE(round);
    Click(kSlideButton);
    ASSERT_TRUE(SeenOnTheWay("pushed", between, pushed, sawIn)) << Log();
    EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return Log().find("MS ON Side(30)") != std::string::npos; })) << Log();
    // A touch beside the slide-in screen hides it: both move back.
    Click(kBeside);
    ASSERT_TRUE(SeenOnTheWay("back", between, atRest, sawOut)) << Log();
  }
  EXPECT_TRUE(sawIn);
  EXPECT_TRUE(sawOut);
}

class KdxSlideInPushFromTop : public KdxSlideInPush {
 protected:
  KdxSlideInPushFromTop() { direction = 2; }
};

TEST_F(KdxSlideInPushFromTop, ThePushedScreenMovesDown) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  const int x = 700;
  ASSERT_TRUE(
      Watch("start", 60000, [&](const Picture& p) { return Is(p, x, 5, kBlue) && Is(p, x, kBandWidth + 20, kRed); }))
      << process->Stderr() << Log();
  Click(kSlideButton);
  // The band now lies below the slide-in screen.
  EXPECT_TRUE(Watch("pushed", 20000, [&](const Picture& p) {
    return Is(p, x, 5, kGreen) && Is(p, x, kSlideWidth - 5, kGreen) && Is(p, x, kSlideWidth + 5, kBlue) &&
           Is(p, x, kSlideWidth + kBandWidth - 5, kBlue) && Is(p, x, kSlideWidth + kBandWidth + 20, kRed);
  })) << Log();
  Click(kBeside);
  EXPECT_TRUE(Watch("back", 20000, [&](const Picture& p) {
    return Is(p, x, 5, kBlue) && Is(p, x, kBandWidth + 20, kRed);
  })) << Log();
}
