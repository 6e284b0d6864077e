// State conditions, visibility conditions and geometry tags of the control
// base, built from control property records.
#include "ControlRecords.h"
#include "TestScreen.h"

#include "../../tags/TagsFixture.h"

#include "controls/foundation/BackgroundLayer.h"
#include "controls/foundation/CreationContextAbs.h"
#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/StateOverlayLayer.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "tags/store/TagSubscriberKDX.h"

#include <gtest/gtest.h>

using namespace KPN::Controls;
using ControlRecords::Item;

namespace {

// A control on a composite kit object with one child.
class PanelControl : public CGUICompositeObject, public Control {
 public:
  // CGUICompositeObject stands first among the bases, so the kit object exists when Control gets
  // the pointer to it. The rectangle starts empty and is taken from the record in the body.
  PanelControl(ScreenContainerAbs* owner, const Item& item)
      : CGUICompositeObject(nullptr, 0, 0, 0, 0), Control(this, owner, true, false, false) {
    ScreenControl::SetRectFromRecord(*this, item.Data());
    // The child is there to show that disabling and hiding reach the objects inside the panel.
    child = new CGUIObject(this, eC_FromInt(2), eC_FromInt(2), eC_FromInt(10), eC_FromInt(10));
  }
  CGUIObject* child;
};

// Says whether geometry tag values are added to the item's rectangle or replace it. Both default
// to replacing, which is also what a null context gives: an x tag of 7 on an item at 10 puts it at
// 7.
struct Context : CreationContextAbs {
  bool sizes = false, positions = false;
  bool AreTagSizesRelative() const override { return sizes; }
  bool AreTagPositionsRelative() const override { return positions; }
};

class ConditionsWithPlc : public tagtest::TagsFixture {
 protected:
  void TearDown() override {
    // The subscriber goes before the values it serves, and both go before the base fixture is torn
    // down.
    TagSubscriber::Instance().Install(nullptr);
    ValueManager::Destroy();
    tagtest::TagsFixture::TearDown();
  }
};

}  // namespace

// The first entry that holds gives the look, while being disabled depends on any of them. With
// locked as entry 0 and busy as entry 1, the active entry goes -1, 1, 0, 1, -1, and the panel is
// disabled during the middle three.
TEST_F(ConditionsWithPlc, TheFirstTrueEntryDecidesAndTheControlStaysDisabledWhileAnyHolds) {
  LoadCommunications({"Value.locked=0\nValue.busy=0\nUpdateCycle=20\n"});
  TagSubscriber::Instance().Install(std::unique_ptr<TagSubscriberAbs>(new TagSubscriberKDX));
  TagSubscriber::Instance().SetCommunicationCount(1);
  auto* locked = MakeTag<bool>(0, "locked");
  auto* busy = MakeTag<bool>(0, "busy");
  TestScreen::Register(100, locked);
  TestScreen::Register(101, busy);
  TestScreen screen;
  Item item = Item(10, 10, 110, 50)
                  .States({{100, 0xFF0000FF, Control::StyleFill, true}, {101, 0xFFFF0000, Control::StyleHatch, true}});
  PanelControl panel(&screen, item);
  panel.BindTags(false, item.Binding(), nullptr);
  EXPECT_EQ(screen.pairs.size(), 2u);
  EXPECT_FALSE(panel.IsDisabled());
  EXPECT_EQ(panel.GetActiveCondition(), -1);

  Plc()->SetValue("busy", kq::Simulation::PlcValue::FromInt(1));
  // Values travel through the communication, so they arrive some time after SetValue. The test
  // waits for the expected entry and stops here if it doesn't come, since the checks below depend
  // on it.
  ASSERT_TRUE(tagtest::PumpUntil([&] { return panel.GetActiveCondition() == 1; }));
  EXPECT_TRUE(panel.IsDisabled());
  EXPECT_TRUE(panel.child->IsDisabled());
  ASSERT_EQ(panel.GetConditionOverlays().size(), 1u);
  EXPECT_EQ(static_cast<StateOverlayLayer*>(panel.GetConditionOverlays()[0])->GetStyle(), 3);

  // Both hold: the first entry decides.
  Plc()->SetValue("locked", kq::Simulation::PlcValue::FromInt(1));
  ASSERT_TRUE(tagtest::PumpUntil([&] { return panel.GetActiveCondition() == 0; }));
  EXPECT_EQ(panel.GetConditionValue(), 0xFF0000FFu);
  EXPECT_TRUE(panel.IsConditionStyleOverlayTop());
  ASSERT_EQ(panel.GetConditionOverlays().size(), 1u);
  EXPECT_EQ(static_cast<StateOverlayLayer*>(panel.GetConditionOverlays()[0])->GetStyle(), 4);

  // The first clears: the second still holds, so the control stays disabled.
  Plc()->SetValue("locked", kq::Simulation::PlcValue::FromInt(0));
  ASSERT_TRUE(tagtest::PumpUntil([&] { return panel.GetActiveCondition() == 1; }));
  EXPECT_TRUE(panel.IsDisabled());

  Plc()->SetValue("busy", kq::Simulation::PlcValue::FromInt(0));
  ASSERT_TRUE(tagtest::PumpUntil([&] { return panel.GetActiveCondition() == -1; }));
  EXPECT_FALSE(panel.IsDisabled());
  EXPECT_FALSE(panel.child->IsDisabled());
  EXPECT_TRUE(panel.GetConditionOverlays().empty());
}

// Styles 1 to 5 each give a look of their own; 9 is a number without a look, which still disables
// the control.
TEST(ControlConditions, EachStyleGivesItsLook) {
  struct Case {
    uint8_t style;
    bool colour, disabledLook, overlayTop, translucent;
    std::size_t overlays;
    uint8_t alpha;
  };
  const Case cases[] = {
      {1, true, false, false, false, 0, 255},  {2, false, true, false, false, 0, 255},
      {3, false, false, false, false, 1, 255}, {4, false, false, true, false, 1, 255},
      {5, false, false, false, true, 0, 128},  {9, false, false, false, false, 0, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    NumericValue<bool> tag(true);
    TestScreen::Register(7, &tag);
    Item item = Item(0, 0, 40, 20).States({{7, 0xFF112233, c.style, true}});
    ScreenControl control(nullptr, nullptr, item.Data(), false, false, false);
    TableColors settings;
    auto* background = new BackgroundLayer(&control, nullptr, 0xFF00FF00, 0, false);
    control.AddLayer(background);
    auto* frame = CreateFrameLayer(&control, settings, 2, 1).release();
    control.SetFrameLayer(frame);
    control.AddFrameLayer(frame);
    // Without owner nothing is subscribed, but the conditions apply.
    control.BindTags(false, item.Binding(), nullptr);
    EXPECT_TRUE(control.IsDisabled());
    EXPECT_EQ(control.IsConditionStyleColour(), c.colour);
    EXPECT_EQ(control.IsConditionStyleDisabledLook(), c.disabledLook);
    EXPECT_EQ(control.IsConditionStyleOverlayTop(), c.overlayTop);
    EXPECT_EQ(control.IsConditionStyleTranslucent(), c.translucent);
    EXPECT_EQ(control.GetConditionOverlays().size(), c.overlays);
    EXPECT_EQ(control.GetAlpha(), c.alpha);
    EXPECT_EQ(background->GetAlpha(), c.alpha);
    EXPECT_EQ(frame->GetAlpha(), c.alpha);
    // Style 1: the background takes the condition's colour; alpha 0 stays.
    EXPECT_EQ(background->GetDrawColour(), c.colour ? 0xFF112233u : (0x0000FF00u | (uint32_t(c.alpha) << 24)));
    EXPECT_EQ(control.ApplyAlpha(0x00ABCDEFu), 0x00ABCDEFu);
    // The condition clears: own colours, full alpha, enabled.
    tag.Set(false);
    control.OnTagChanged(tag.GetData());
    EXPECT_FALSE(control.IsDisabled());
    EXPECT_EQ(background->GetDrawColour(), 0xFF00FF00u);
    EXPECT_EQ(frame->GetAlpha(), 255);
    // Each round registers tag 7 with a new local value, so the old registration has to go first.
    ValueManager::Destroy();
  }
}

TEST(ControlConditions, NoStylesWhenAskedAndUnknownTagsAreDropped) {
  NumericValue<bool> tag(true);
  TestScreen::Register(7, &tag);
  Item item = Item(0, 0, 40, 20).States({{999, 1, 4, true}, {7, 1, 4, true}});
  ScreenControl control(nullptr, nullptr, item.Data(), false, false, false);
  // True asks for no styles; style 4 would otherwise add an overlay. Tag 999 is dropped from the
  // list, so the entry of tag 7 moves from place 1 to 0.
  control.BindTags(true, item.Binding(), nullptr);
  EXPECT_TRUE(control.IsDisabled());
  EXPECT_EQ(control.GetActiveCondition(), 0);  // the unknown tag's entry is gone
  EXPECT_TRUE(control.GetConditionOverlays().empty());
  ValueManager::Destroy();
}

// An entry's flag is the tag value that hides the panel, and one match is enough. a=0, b=0 hides
// through b; a=0, b=1 shows; a=1, b=1 hides through a.
TEST(ControlConditions, VisibilityConditionsActiveWhenSetOrClear) {
  NumericValue<bool> a(false), b(false);
  TestScreen::Register(1, &a);
  TestScreen::Register(2, &b);
  TestScreen screen;
  Item item = Item(0, 0, 40, 20).Visibility({{1, true}, {2, false}});
  PanelControl panel(&screen, item);
  panel.BindTags(false, item.Binding(), nullptr);
  EXPECT_TRUE(panel.IsInvisible());  // b is clear and hides when clear
  b.Set(true);
  EXPECT_TRUE(panel.ApplyVisibilityConditions(b.GetData(), false));
  EXPECT_FALSE(panel.IsInvisible());
  EXPECT_FALSE(panel.child->IsInvisible());
  a.Set(true);
  panel.OnTagChanged(a.GetData());
  EXPECT_TRUE(panel.IsInvisible());
  EXPECT_TRUE(panel.child->IsInvisible());
  // A change of another tag is not looked at.
  NumericValue<bool> other;
  EXPECT_FALSE(panel.ApplyVisibilityConditions(other.GetData(), false));
  ValueManager::Destroy();
}

namespace {

// x to h are the tag values, left to height the rectangle expected from them; relative sets both
// flags of the context.
struct GeometryCase {
  const char* name;
  int16_t x, y, w, h;
  bool relative, secondCorner;
  int inset;
  int left, top, width, height;
  bool mirroredH;
};

}  // namespace

// Relative values are added to position and size: 10 + 5 = 15 and 30 + 50 = 80. A width below zero
// is laid out to the left of x: 100 with -30 gives left 70, width 30, mirrored. The sign counts
// after the addition, so -40 on a width of 30 leaves -10 and gives left 0, width 10.
TEST(ControlGeometry, TagsPlaceAndSizeTheControl) {
  // The item lies at (10, 20) with size 30 x 40.
  const GeometryCase cases[] = {
      {"absolute", 5, 6, 50, 60, false, false, 0, 5, 6, 50, 60, false},
      {"relative", 5, 6, 50, 60, true, false, 0, 15, 26, 80, 100, false},
      {"negative width mirrors", 100, 6, -30, 60, false, false, 0, 70, 6, 30, 60, true},
      {"relative below minus the width mirrors", 0, 0, -40, 0, true, false, 0, 0, 20, 10, 40, true},
      {"second corner", 5, 6, 50, 70, false, true, 0, 5, 6, 45, 64, false},
      {"second corner mirrored", 50, 6, 20, 70, false, true, 0, 20, 6, 30, 64, true},
      {"inset", 5, 6, 50, 60, false, false, 2, 3, 4, 54, 64, false},
      {"relative inset", 5, 6, 10, 10, true, false, 2, 15, 26, 40, 50, false},
  };
  // In second corner mode w and h are the opposite corner: 50 - 5 = 45 wide, and 20 - 50 = -30
  // mirrors to left 20. An inset of 2 widens an absolute rectangle on each side, 5 - 2 = 3 and 50
  // + 4 = 54, but leaves a relative one alone, 30 + 10 = 40.
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    NumericValue<short> x(c.x), y(c.y), w(c.w), h(c.h);
    TestScreen::Register(11, &x);
    TestScreen::Register(12, &y);
    TestScreen::Register(13, &w);
    TestScreen::Register(14, &h);
    Item item = Item(10, 20, 40, 60).Geometry(11, 12, 13, 14);
    ScreenControl control(nullptr, nullptr, item.Data(), false, false, false);
    // Inset and corner mode have to be set before BindTags, which works out the rectangle with
    // them.
    control.SetBorderInset(eC_FromInt(c.inset));
    control.SetSecondCornerMode(c.secondCorner);
    Context context;
    context.sizes = context.positions = c.relative;
    EXPECT_TRUE(control.BindTags(false, item.Binding(), &context));
    EXPECT_EQ(control.GetRelXPos(), eC_FromInt(c.left));
    EXPECT_EQ(control.GetRelYPos(), eC_FromInt(c.top));
    EXPECT_EQ(control.GetWidth(), eC_FromInt(c.width));
    EXPECT_EQ(control.GetHeight(), eC_FromInt(c.height));
    EXPECT_EQ(control.IsMirroredHorizontally(), c.mirroredH);
    ValueManager::Destroy();
  }
}

TEST(ControlGeometry, OnlyTheChangedTagIsTakenAndNoTagsLeaveTheRectangle) {
  NumericValue<short> x(5), w(50);
  TestScreen::Register(11, &x);
  TestScreen::Register(13, &w);
  Item item = Item(10, 20, 40, 60).Geometry(11, 0xFFFFFFFF, 13, 0xFFFFFFFF);
  ScreenControl control(nullptr, nullptr, item.Data(), false, false, false);
  control.BindTags(false, item.Binding(), nullptr);
  x.Set(static_cast<short>(7));
  w.Set(static_cast<short>(9));
  // Both tags have changed, but only the one passed in is read again: left becomes 7, while the
  // width keeps the 50 from binding and not 9.
  EXPECT_TRUE(control.ApplyGeometryTags(x.GetData(), false));
  EXPECT_EQ(control.GetRelXPos(), eC_FromInt(7));
  EXPECT_EQ(control.GetWidth(), eC_FromInt(50));  // width tag not asked
  EXPECT_EQ(control.GetRelYPos(), eC_FromInt(20));
  ValueManager::Destroy();

  Item none(10, 20, 40, 60);
  ScreenControl plain(nullptr, nullptr, none.Data(), false, false, false);
  // The result is false when no geometry tag is bound; the record's rectangle stays, 40 - 10 = 30
  // wide.
  EXPECT_FALSE(plain.BindTags(false, none.Binding(), nullptr));
  EXPECT_EQ(plain.GetRelXPos(), eC_FromInt(10));
  EXPECT_EQ(plain.GetWidth(), eC_FromInt(30));
}
