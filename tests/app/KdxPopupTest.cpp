// kdx with real clicks (xdotool) on a private virtual display: a pop-up
// button opens its dialog where its record places it, the button shows
// itself as the dialog's owner, and a change-screen button in the dialog
// back to the screen shown closes the dialog again.
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Picture = Fixtures::VirtualDisplay::Picture;
using Fixtures::Bytes;
using Fixtures::ItemSpec;

const uint32_t kWhite = 0xFFFFFF, kGreen = 0x00C000, kGrey = 0x808080, kBlue = 0x2040C0;

using AppTest::Box;
const Box kOpen{40, 100, 200, 160};
// The dialog is 200 x 100 and its record puts it at (400, 200); its close
// button sits in its lower part.
const Box kDialog{400, 200, 600, 300}, kDialogUpper{400, 200, 600, 240}, kClose{450, 250, 550, 290};

Bytes Style(uint32_t background) { return AppTest::BackgroundStyle(background); }

using AppTest::ItemAt;

// Each test writes its own project.
class KdxPopup : public AppTest::KdxOnDisplay {
 protected:
  KdxPopup() : AppTest::KdxOnDisplay("KdxPopup") {}
  void WriteProject() override {}

  Fixtures::ProjectWriter Writer() { return plc.Project("popup", {}); }
  // A screen the size of the box, filled with the colour.
  static Fixtures::ScreenSpec Area(const std::string& name, uint8_t kind, const Box& box, uint32_t colour) {
    return AppTest::FilledScreen(name, kind, int16_t(box.right - box.left), int16_t(box.bottom - box.top), colour);
  }

  bool Shows(const std::string& name, const Box& b, uint32_t colour, bool shown = true, int timeoutMs = 20000) {
    return Watch(name, timeoutMs, [&](const Picture& p) { return (AppTest::Share(p, b, colour) > 0.85) == shown; });
  }

  // A screen with a pop-up button (flags of its record) that opens the
  // green dialog 20 at (400, 200), whose button goes back to the screen.
  void WriteDialogProject(uint8_t flags) {
    Fixtures::ProjectWriter writer = Writer();
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Main";
    screen.items.push_back(ItemAt(1025, 1, kOpen, Fixtures::PopupButtonRecord(20, 0, flags, 400, 200, 0xFFFF),
                                  {Style(kGrey), Style(kBlue)}));
    Fixtures::ScreenSpec dialog = Area("Dialog", 5, kDialog, kGreen);
    const Box closeInDialog{kClose.left - kDialog.left, kClose.top - kDialog.top, kClose.right - kDialog.left,
                            kClose.bottom - kDialog.top};
    dialog.items.push_back(
        ItemAt(1000, 2, closeInDialog, Fixtures::ScreenButtonRecord(1), {Style(kGrey), Style(kGrey)}));
    writer.AddScreenFile(1, "Main_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.AddScreenFile(20, "Dialog_20.kvs", Fixtures::BuildScreenFile(dialog), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }
};

}  // namespace

TEST_F(KdxPopup, PopupButtonOpensItsDialogWhereItsRecordPutsIt) {
  WriteDialogProject(0);
  Start();

  ASSERT_TRUE(Shows("button", kOpen, kGrey)) << Log();
  EXPECT_TRUE(Shows("no-dialog", kDialogUpper, kWhite));
  Click(kOpen);
  ASSERT_TRUE(Shows("dialog", kDialogUpper, kGreen)) << Log();
  // The button that opened the dialog owns it and shows its state 1.
  EXPECT_TRUE(Shows("owner", kOpen, kBlue)) << Log();
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return Log().find("MD ON Dialog(20)") != std::string::npos; })) << Log();

  // Back to the screen shown: its pop-ups close.
  Click(kClose);
  EXPECT_TRUE(Shows("closed", kDialogUpper, kWhite)) << Log();
}

TEST_F(KdxPopup, SlideInScreenEntersFromItsEdgeShadesTheScreenAndHidesOnATouchBeside) {
  const Box kSlideButton{40, 100, 200, 160}, kSlide{600, 0, 800, 480}, kBeside{300, 300, 500, 400};
  Fixtures::ProjectWriter writer = Writer();
  Fixtures::ScreenSpec screen;
  screen.kind = 5;
  screen.name = "Main";
  // Direction 1 (from the right), options: overlay, dim.
  screen.items.push_back(
      ItemAt(1019, 1, kSlideButton, Fixtures::SlideInButtonRecord(30, 1, 0x02), {Style(kGrey), Style(kBlue)}));
  writer.AddScreenFile(1, "Main_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
  writer.AddScreenFile(30, "Side_30.kvs", Fixtures::BuildScreenFile(Area("Side", 34, kSlide, kGreen)), 0, 0);
  writer.SetStartScreen(1);
  writer.WriteTo(project);
  Start();

  ASSERT_TRUE(Shows("button", kSlideButton, kGrey)) << Log();
  EXPECT_TRUE(Shows("no-slide", kSlide, kWhite));
  Click(kSlideButton);
  ASSERT_TRUE(Shows("slide", kSlide, kGreen)) << Log();
  // The screen beside it is shaded, no longer white.
  EXPECT_TRUE(Watch("shaded", 20000, [&](const Picture& p) { return AppTest::Share(p, kBeside, kWhite) < 0.1; }))
      << Log();
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return Log().find("MS ON Side(30)") != std::string::npos; })) << Log();

  // A touch beside the slide-in screen hides it and the shade.
  Click(kBeside);
  EXPECT_TRUE(Shows("hidden", kSlide, kWhite)) << Log();
  EXPECT_TRUE(Shows("unshaded", kBeside, kWhite)) << Log();
}

TEST_F(KdxPopup, AFramedDialogFramesItsButtonAndShadesTheScreenAroundIt) {
  const Box kBeside{60, 350, 300, 450};
  // The band just outside the button's top edge, where the frame stands.
  const Box kFrameTop{kOpen.left - 3, kOpen.top - 3, kOpen.right + 3, kOpen.top};
  const uint32_t kShaded = 0x808080, kBlack = 0x000000;
  WriteDialogProject(0x04);  // flags bit 2: framed
  Start();

  ASSERT_TRUE(Shows("button", kOpen, kGrey)) << Log();
  EXPECT_TRUE(
      Watch("no-frame", 20000, [&](const Picture& p) { return AppTest::Share(p, kFrameTop, kWhite, 0) > 0.9; }));
  Click(kOpen);
  ASSERT_TRUE(Shows("dialog", kDialogUpper, kGreen)) << Log();
  // The screen around is shaded, the button that opened the dialog is not
  // and wears the frame.
  EXPECT_TRUE(Shows("shaded", kBeside, kShaded)) << Log();
  EXPECT_TRUE(Shows("owner-unshaded", kOpen, kBlue)) << Log();
  EXPECT_TRUE(Watch("frame", 20000, [&](const Picture& p) { return AppTest::Share(p, kFrameTop, kBlack, 0) > 0.9; }))
      << Log();

  Click(kClose);
  EXPECT_TRUE(Shows("closed", kDialogUpper, kWhite)) << Log();
  EXPECT_TRUE(Shows("unshaded", kBeside, kWhite)) << Log();
  EXPECT_TRUE(Watch("frame-gone", 20000, [&](const Picture& p) {
    return AppTest::Share(p, kFrameTop, kWhite, 0) > 0.9;
  })) << Log();
}
