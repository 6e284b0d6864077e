// A panel of controls built from byte records, drawn off-screen through the
// platform renderer: shapes, frames of each kind, dynamic colours and the
// state overlays. Pixels are compared with a tolerance; the frame of a
// failed test is kept as PNG (its path is printed).
#include "ControlRecords.h"
#include "TestScreen.h"

#include "ControlPixelTest.h"

#include "controls/foundation/BackgroundLayer.h"
#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/ShapeObject.h"
#include "project/values/NumericValue.h"
#include "project/values/BoolValue.h"

using namespace KPN::Controls;
using ControlRecords::Colour;
using ControlRecords::Item;
using RndTest::Rgba;

namespace {

class PanelPixelTest : public ControlPixelTest {
 protected:
  const Rgba blue{0, 0, 255, 255};
  const Rgba silver{192, 192, 192, 255};
};

// A screen control with a background layer and the frame of a kind.
std::unique_ptr<ScreenControl> Framed(const Item& item, GUIColor_t background) {
  std::unique_ptr<ScreenControl> control(new ScreenControl(nullptr, nullptr, item.Data(), false, false, false));
  Layer* frame = CreateFrameLayer(control.get(), TableColors(), item.bytes[22], 1).release();
  control->SetFrameLayer(frame);
  control->AddFrameLayer(frame);
  control->AddLayer(new BackgroundLayer(control.get(), frame, background, 0, false));
  return control;
}

}  // namespace

TEST_F(PanelPixelTest, ShapesWithConstantAndTagColours) {
  NumericValue<unsigned int> colourTag(0xFF00FF00u);
  TestScreen::Register(30, &colourTag);
  TestScreen screen;
  Item item(10, 10, 60, 50);
  auto filled = ControlRecords::Shape(true, 3, Colour(0, 0xFFFFFFFF), Colour(0, 0xFFFF0000));
  ShapeObject square(&screen, item.Data(), filled.data());
  Item second(100, 10, 180, 60);
  auto fromTag = ControlRecords::Shape(true, 0, Colour(0, 0xFFFFFFFF), Colour(1, 30));
  ShapeObject tagged(&screen, second.Data(), fromTag.data());
  Item third(10, 80, 90, 140);
  auto outline = ControlRecords::Shape(false, 2, Colour(0, 0xFF0000FF), Colour(0, 0xFFFF0000));
  ShapeObject rounded(&screen, third.Data(), outline.data());
  rounded.SetCornerRadii(eC_FromInt(10), eC_FromInt(10));
  Draw({&square, &tagged, &rounded});
  EXPECT_TRUE(Lit(35, 30, red));
  EXPECT_TRUE(Lit(11, 11, white));   // outline 3 px
  EXPECT_TRUE(Lit(140, 35, green));  // fill from the tag's value
  EXPECT_TRUE(Dark(50, 110));        // an outline only
  EXPECT_GT(In(10, 80, 90, 140, blue), 100);
  EXPECT_TRUE(Dark(11, 81));  // rounded corner left free
}

TEST_F(PanelPixelTest, FramesOfEachKindLeaveTheirBorderFree) {
  struct Case {
    uint8_t kind;
    int x;
  };
  const Case cases[] = {{0, 5}, {1, 45}, {2, 85}, {3, 125}, {5, 165}};
  std::vector<std::unique_ptr<ScreenControl>> controls;
  for (const Case& c : cases) {
    controls.push_back(
        Framed(Item(static_cast<int16_t>(c.x), 20, static_cast<int16_t>(c.x + 30), 70, c.kind), 0xFF0000FF));
  }
  Draw({controls[0].get(), controls[1].get(), controls[2].get(), controls[3].get(), controls[4].get()});
  for (std::size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(static_cast<int>(cases[i].kind));
    const int x = cases[i].x;
    const int border = eC_ToInt(controls[i]->GetFrameLayer()->GetBorderWidth());
    EXPECT_TRUE(Lit(x + 15, 45, blue));  // the background inside
    if (border > 0) {
      EXPECT_FALSE(Lit(x, 45, blue)) << "border " << border;  // the frame's own pixels
    } else {
      EXPECT_TRUE(Lit(x + 1, 45, blue)) << At(x + 1, 45);
    }
  }
  // Kinds 0 and 5 take nothing; 1 the outline width; 2 and 3 the renderer's frames.
  EXPECT_EQ(controls[0]->GetFrameLayer()->GetBorderWidth(), 0);
  EXPECT_EQ(controls[1]->GetFrameLayer()->GetBorderWidth(), eC_FromInt(1));
  EXPECT_GT(controls[2]->GetFrameLayer()->GetBorderWidth(), 0);
  EXPECT_EQ(controls[4]->GetFrameLayer()->GetBorderWidth(), 0);
}

TEST_F(PanelPixelTest, OverlaysHatchAndFillInsideTheFrame) {
  NumericValue<bool> on(true);
  TestScreen::Register(40, &on);
  Item fill = Item(10, 20, 90, 80, 5).States({{40, 0xFF0000FF, Control::StyleFill, true}});
  auto filled = Framed(fill, 0xFFFF0000);
  filled->BindTags(false, fill.Binding(), nullptr);
  Item hatch = Item(110, 20, 190, 80, 5).States({{40, 0xFF00FF00, Control::StyleHatch, true}});
  auto hatched = Framed(hatch, 0xFF000000);
  hatched->BindTags(false, hatch.Binding(), nullptr);
  Draw({filled.get(), hatched.get()});
  // Blue at alpha 0xC0 over red.
  const Rgba mixed{63, 0, 192, 255};
  EXPECT_TRUE(Lit(50, 50, mixed, 12)) << At(50, 50);
  // Diagonals every 6 px: green pixels spread over the control, black between.
  const int greens = In(110, 20, 190, 80, green, 80);
  EXPECT_GT(greens, 400);
  EXPECT_LT(greens, 80 * 60 / 2);
  EXPECT_EQ(In(0, 0, 105, 19, green, 80) + In(195, 0, W, H, green, 80), 0);
}

TEST_F(PanelPixelTest, TranslucentConditionDrawsAtHalfAlpha) {
  NumericValue<bool> on(true);
  TestScreen::Register(40, &on);
  Item item = Item(10, 20, 90, 80, 5).States({{40, 0, Control::StyleTranslucent, true}});
  auto control = Framed(item, 0xFFFFFFFF);
  control->BindTags(false, item.Binding(), nullptr);
  Draw({control.get()});
  EXPECT_TRUE(Lit(50, 50, Rgba{128, 128, 128, 255}, 12)) << At(50, 50);
}
