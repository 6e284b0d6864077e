// The busy image overlay on a kit root without a display: where its image
// sits, the modal registration and its end, the image kept on top, and one
// counted overlay per image number.
#include "controls/windows/ImageOverlay.h"
#include "platform/guikit/CGUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using KPN::Controls::ImageOverlay;
using KPN::Controls::ImageOverlays;

namespace {

CGUIRect Pixels(int x1, int y1, int x2, int y2) {
  return CGUIRect(eC_FromInt(x1), eC_FromInt(y1), eC_FromInt(x2), eC_FromInt(y2));
}

struct ImageRectCase {
  CGUIRect given;
  int parentWidth, parentHeight;
  CGUIRect expected;
};

class ImageOverlayTest : public ::testing::Test {
 protected:
  ImageOverlayTest() : gui(0, 0, eC_FromInt(800), eC_FromInt(480)) {}
  CGUI gui;
};

}  // namespace

TEST(ImageOverlayRect, SquareFromRectangleOrCentredTenthOfParent) {
  const std::vector<ImageRectCase> cases = {
      // No width: a tenth of the shorter side, centred.
      {CGUIRect(), 800, 480, Pixels(376, 216, 424, 264)},
      {Pixels(5, 5, 5, 90), 480, 800, Pixels(216, 376, 264, 424)},
      {Pixels(50, 5, 20, 90), 99, 99, Pixels(45, 45, 54, 54)},
      // Taller than wide: the width is the side, at the top-left corner.
      {Pixels(10, 20, 60, 200), 800, 480, Pixels(10, 20, 60, 70)},
      // Wider than tall: the height is the side.
      {Pixels(10, 20, 200, 60), 800, 480, Pixels(10, 20, 50, 60)},
      // Fractions are cut to whole pixels first.
      {CGUIRect(eC_FromInt(10) + 0x8000, eC_FromInt(20), eC_FromInt(30) + 0xC000, eC_FromInt(100)), 800, 480,
       Pixels(10, 20, 30, 40)},
  };
  for (const ImageRectCase& c : cases) {
    const CGUIRect r = ImageOverlay::ImageRect(c.given, eC_FromInt(c.parentWidth), eC_FromInt(c.parentHeight));
    EXPECT_EQ(r.GetX1(), c.expected.GetX1());
    EXPECT_EQ(r.GetY1(), c.expected.GetY1());
    EXPECT_EQ(r.GetX2(), c.expected.GetX2());
    EXPECT_EQ(r.GetY2(), c.expected.GetY2());
  }
}

TEST_F(ImageOverlayTest, ModalOverlayCoversParentAndTakesInputUntilGone) {
  CGUICompositeObject* parent = new CGUICompositeObject(&gui, 0, 0, eC_FromInt(800), eC_FromInt(480));
  new CGUIObject(parent, eC_FromInt(10), eC_FromInt(10), eC_FromInt(100), eC_FromInt(100));
  auto overlay = std::make_unique<ImageOverlay>(parent, 5, CGUIRect(), true, 0);
  EXPECT_EQ(overlay->GetTypeId(), 9005);
  EXPECT_EQ(overlay->GetAbsRect().GetWidth(), eC_FromInt(800));
  EXPECT_EQ(overlay->GetAbsRect().GetHeight(), eC_FromInt(480));
  EXPECT_EQ(gui.GetModal(), overlay.get());
  const CGUIRect button = overlay->GetButton()->GetAbsRect();
  EXPECT_EQ(button.GetX1(), eC_FromInt(376));
  EXPECT_EQ(button.GetY1(), eC_FromInt(216));
  EXPECT_EQ(button.GetWidth(), eC_FromInt(48));
  // Input under the overlay does not reach the screen below.
  EXPECT_NE(gui.GetObjectAt(eC_FromInt(50), eC_FromInt(50)), parent->GetChild(0));

  const unsigned children = parent->GetNumberOfChildren();
  overlay.reset();
  EXPECT_EQ(gui.GetModal(), nullptr);
  EXPECT_EQ(parent->GetNumberOfChildren(), children - 1);
}

TEST_F(ImageOverlayTest, ShowKeepsTheImageOnTopOfTheParent) {
  CGUICompositeObject* parent = new CGUICompositeObject(&gui, 0, 0, eC_FromInt(800), eC_FromInt(480));
  ImageOverlay overlay(parent, 5, Pixels(10, 20, 60, 200), false, 0);
  EXPECT_EQ(gui.GetModal(), nullptr);
  EXPECT_EQ(overlay.GetAbsRect().GetHeight(), eC_FromInt(180));
  new CGUIObject(parent, 0, 0, eC_FromInt(10), eC_FromInt(10));
  overlay.Show();
  EXPECT_EQ(parent->GetChild(parent->GetNumberOfChildren() - 1), overlay.GetButton());
  EXPECT_EQ(overlay.GetButton()->GetAbsRect().GetWidth(), eC_FromInt(50));
}

TEST_F(ImageOverlayTest, WithoutParentNoImage) {
  ImageOverlay overlay(nullptr, 5, Pixels(0, 0, 10, 10), true, 0);
  EXPECT_EQ(overlay.GetButton(), nullptr);
  EXPECT_EQ(gui.GetModal(), nullptr);
}

TEST_F(ImageOverlayTest, OneCountedOverlayPerImageNumber) {
  CGUICompositeObject* parent = new CGUICompositeObject(&gui, 0, 0, eC_FromInt(800), eC_FromInt(480));
  std::vector<uint16_t> looked;
  ImageOverlays overlays(parent, [&looked](uint16_t n) {
    looked.push_back(n);
    return ImageResource_t(0);
  });
  overlays.Show(5, CGUIRect(), true);
  ImageOverlay* first = overlays.Find(5);
  ASSERT_NE(first, nullptr);
  overlays.Show(5, CGUIRect(), true);
  EXPECT_EQ(overlays.Find(5), first);
  EXPECT_EQ(overlays.GetUseCount(5), 2u);
  EXPECT_EQ(looked, std::vector<uint16_t>{5});
  overlays.Show(6, Pixels(0, 0, 20, 20), false);
  EXPECT_NE(overlays.Find(6), first);

  overlays.Release(5);
  EXPECT_EQ(overlays.Find(5), first);
  overlays.Release(5);
  EXPECT_EQ(overlays.Find(5), nullptr);
  EXPECT_EQ(gui.GetModal(), nullptr);
  overlays.Release(5);  // no user left: nothing happens
  EXPECT_EQ(overlays.GetUseCount(6), 1u);
}
