// The basic screen objects as a screen shows them: a screen file written
// from their byte records is read through the runtime's creators into a
// real screen container, whose objects are drawn off-screen. Pixels are
// checked with a tolerance at the places the records give; the frame of a
// failed test is kept as PNG (its path is printed).
#include "ControlPixelTest.h"
#include "TestScreen.h"

#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/screen/ScreenTestSupport.h"

#include "controls/foundation/BasicObjects.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "platform/guikit/CFntWrapFreeTypeGL.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "project/values/NumericValue.h"
#include "render/BlinkManager.h"
#include "render/DefaultGuiResources.h"
#include "render/ResourcePackageBuiltIn.h"
#include "screen/items/SerializedItemFactory.h"

using Fixtures::ItemSpec;
using Fixtures::ScreenSpec;
using RndTest::Rgba;

namespace {

const uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
const uint8_t kOutlineOnly = 0x80;  // record byte 0 bit 7

class RealScreens : public ScreenTest::TestEnvironment {
 public:
  KPN::Controls::ScreenContainerMakerAbs& GetContainerMaker() override { return real; }
  KPN::Controls::ScreenContainerMaker real{nullptr, nullptr};
};

ItemSpec Basic(uint16_t type, int16_t l, int16_t t, int16_t r, int16_t b, Fixtures::Bytes record) {
  static uint32_t index = 0;
  ItemSpec item;
  item.typeId = type;
  item.index = ++index;
  item.left = l, item.top = t, item.right = r, item.bottom = b;
  item.record = std::move(record);
  return item;
}

// A line item: the header holds the end points' bounding box, the record
// the end points in their own order (which says where the line starts).
ItemSpec LineItem(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t colour, uint32_t width, uint8_t dash = 0,
                  uint8_t startCap = 0, uint8_t endCap = 0) {
  return Basic(2, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
               Fixtures::LineRecord(x1, y1, x2, y2, colour, width, dash, startCap, endCap));
}

class BasicObjectsPixel : public ControlPixelTest {
 protected:
  void TearDown() override {
    m_screen.reset();
    ControlPixelTest::TearDown();
  }

  // Reads the screen through the runtime's creators and draws its objects.
  KPN::Controls::ScreenContainer& Show(ScreenSpec spec) {
    spec.right = W, spec.bottom = H;
    m_env.WriteScreen(1, Fixtures::BuildScreenFile(spec));
    KPN::Utility::FileStream stream;
    EXPECT_TRUE(stream.Open(m_env.GetScreenFilePath(1), KPN::Utility::FileStream::ModeRead));
    KPN::DeSer::SerializedScreen reader(&m_owner, m_env, stream, 1, -1, {0xFFFF, 0},
                                        KPN::DeSer::SerializedItemFactory::Default());
    EXPECT_TRUE(reader.Load());
    std::unique_ptr<KPN::Controls::ScreenContainerBuildAbs> built = reader.TakeScreen();
    m_screen.reset(dynamic_cast<KPN::Controls::ScreenContainer*>(built.get()));
    if (m_screen) built.release();
    if (!m_screen) throw std::runtime_error("no screen container");
    EXPECT_EQ(m_screen->GetNumberOfChildren(), spec.items.size());
    Redraw();
    return *m_screen;
  }
  void Redraw() { DrawChildren(*m_screen); }

  // Pixels of the colour along row y from x1 to x2 (end exclusive).
  int Row(int y, int x1, int x2, const Rgba& c) { return In(x1, y, x2, y + 1, c); }

  const Rgba blue{0, 0, 255, 255};
  RealScreens m_env;
  CGUICompositeObject m_owner{nullptr, 0, 0, 0, 0};
  std::unique_ptr<KPN::Controls::ScreenContainer> m_screen;
};

}  // namespace

TEST_F(BasicObjectsPixel, LinesStandBetweenTheirEndPointsWithDashesAndCaps) {
  ScreenSpec s;
  s.items = {
      LineItem(10, 15, 190, 15, kRed, 3),             // solid, 3 px
      LineItem(10, 45, 190, 45, kGreen, 2, 4),        // dashes and gaps of 6 px
      LineItem(20, 80, 180, 80, kWhite, 1, 0, 1, 3),  // an arrow at the start, a square at the end
      LineItem(190, 140, 110, 100, kBlue, 2),         // drawn from the right-bottom corner
  };
  Show(s);

  // The solid line covers its row from end to end, and no more.
  EXPECT_TRUE(Lit(100, 15, red)) << At(100, 15);
  EXPECT_TRUE(Lit(100, 14, red)) << At(100, 14);
  EXPECT_TRUE(Lit(12, 15, red)) << At(12, 15);
  EXPECT_TRUE(Lit(187, 15, red)) << At(187, 15);
  EXPECT_TRUE(Dark(5, 15));
  EXPECT_TRUE(Dark(195, 15));
  EXPECT_TRUE(Dark(100, 20));

  // Dashes: about half the row is green, in pieces.
  const int dashes = Row(45, 10, 190, green) + Row(44, 10, 190, green);
  EXPECT_GT(dashes, 2 * 180 * 3 / 10) << "green pixels " << dashes;
  EXPECT_LT(dashes, 2 * 180 * 7 / 10) << "green pixels " << dashes;
  int runs = 0;
  for (int x = 11; x < 190; ++x)
    if (Lit(x, 44, green) && !Lit(x - 1, 44, green)) ++runs;
  EXPECT_GE(runs, 10);

  // The arrow at (20, 80) widens to 9 px at 10 px from its tip; the square
  // end cap is 9 px high over the last 10 px; the 1-px line between them.
  EXPECT_TRUE(Lit(28, 77, white)) << At(28, 77);
  EXPECT_TRUE(Lit(28, 82, white)) << At(28, 82);
  EXPECT_TRUE(Dark(21, 77)) << At(21, 77);
  EXPECT_TRUE(Lit(175, 77, white)) << At(175, 77);
  EXPECT_TRUE(Lit(175, 83, white)) << At(175, 83);
  EXPECT_TRUE(Dark(100, 76)) << At(100, 76);
  EXPECT_GT(Row(80, 40, 160, white) + Row(79, 40, 160, white), 100);
  EXPECT_TRUE(Dark(10, 80));
  EXPECT_TRUE(Dark(190, 80));

  // From (190, 140) to (110, 100): through (130, 110), not (130, 130).
  EXPECT_TRUE(Lit(130, 110, blue) || Lit(130, 109, blue)) << At(130, 110);
  EXPECT_TRUE(Lit(170, 130, blue) || Lit(170, 129, blue)) << At(170, 130);
  EXPECT_TRUE(Dark(130, 130));
  EXPECT_TRUE(Dark(170, 110));
}

TEST_F(BasicObjectsPixel, RectanglesEllipseAndPolygonFillAndOutlineTheirPlaces) {
  ScreenSpec s;
  s.items = {
      Basic(3, 10, 10, 60, 50, Fixtures::ShapeRecord(kWhite, kRed, 3)),
      Basic(3, 70, 10, 120, 50, Fixtures::ShapeRecord(kBlue, kRed, 2, kOutlineOnly)),
      Basic(4, 130, 10, 190, 50, Fixtures::RoundedRecord(kWhite, kGreen, 1, 20, 20)),
      Basic(5, 10, 70, 90, 140, Fixtures::ShapeRecord(kWhite, kBlue, 2)),
      Basic(6, 110, 70, 190, 140, Fixtures::PolygonRecord(kWhite, kRed, 1, {{110, 140}, {150, 70}, {190, 140}})),
  };
  Show(s);

  // A filled rectangle with a 3-px outline.
  EXPECT_TRUE(Lit(35, 30, red)) << At(35, 30);
  EXPECT_TRUE(Lit(11, 11, white)) << At(11, 11);
  EXPECT_TRUE(Lit(58, 48, white)) << At(58, 48);
  EXPECT_TRUE(Dark(5, 30));
  EXPECT_TRUE(Dark(65, 30));

  // Outline only: blue edges, nothing inside.
  EXPECT_TRUE(Lit(71, 30, blue)) << At(71, 30);
  EXPECT_TRUE(Lit(95, 11, blue)) << At(95, 11);
  EXPECT_EQ(In(74, 14, 116, 46, red), 0);
  EXPECT_TRUE(Dark(95, 30));

  // Rounded corners (radius 10) stay free; the sides and the inside do not.
  EXPECT_TRUE(Lit(160, 30, green)) << At(160, 30);
  EXPECT_TRUE(Lit(160, 10, white)) << At(160, 10);
  EXPECT_TRUE(Lit(130, 30, white)) << At(130, 30);
  EXPECT_TRUE(Dark(131, 11)) << At(131, 11);
  EXPECT_TRUE(Dark(188, 48)) << At(188, 48);

  // The ellipse fills its middle, leaves its box's corners, and has its
  // outline at the sides.
  EXPECT_TRUE(Lit(50, 105, blue)) << At(50, 105);
  EXPECT_TRUE(Lit(11, 105, white)) << At(11, 105);
  EXPECT_TRUE(Lit(50, 71, white)) << At(50, 71);
  EXPECT_TRUE(Dark(13, 73));
  EXPECT_TRUE(Dark(87, 137));
  EXPECT_GT(In(10, 70, 90, 140, blue), 3000);

  // The triangle: filled below its apex, free beside it.
  EXPECT_TRUE(Lit(150, 120, red)) << At(150, 120);
  EXPECT_TRUE(Lit(150, 80, red)) << At(150, 80);
  EXPECT_TRUE(Lit(129, 105, white)) << At(129, 105);  // the 1-px outline on the left edge
  EXPECT_TRUE(Dark(118, 80));
  EXPECT_TRUE(Dark(182, 80));
  EXPECT_GT(In(110, 70, 191, 141, red), 2000);
}

TEST_F(BasicObjectsPixel, OutlinedFiguresLeaveTheirInsideFree) {
  Fixtures::Bytes rounded = Fixtures::RoundedRecord(kBlue, kRed, 2, 30, 30);
  rounded[0] = kOutlineOnly;
  ScreenSpec s;
  s.items = {
      Basic(5, 10, 10, 90, 80, Fixtures::ShapeRecord(kGreen, kRed, 3, kOutlineOnly)),
      Basic(6, 110, 10, 190, 80,
            Fixtures::PolygonRecord(kWhite, kRed, 2, {{110, 80}, {150, 10}, {190, 80}}, kOutlineOnly)),
      Basic(4, 10, 95, 190, 140, rounded),
  };
  Show(s);
  EXPECT_EQ(In(0, 0, W, H, red), 0);

  EXPECT_TRUE(Lit(11, 45, green) || Lit(12, 45, green)) << At(11, 45);
  EXPECT_TRUE(Lit(88, 45, green) || Lit(87, 45, green)) << At(88, 45);
  EXPECT_TRUE(Lit(50, 11, green) || Lit(50, 12, green)) << At(50, 11);
  EXPECT_TRUE(Dark(50, 45));
  EXPECT_TRUE(Dark(13, 13));

  // The closing edge runs along the bottom as well.
  EXPECT_GT(Row(79, 120, 180, white) + Row(80, 120, 180, white) + Row(81, 120, 180, white), 40);
  EXPECT_TRUE(Lit(130, 45, white) || Lit(129, 45, white) || Lit(131, 45, white)) << At(130, 45);
  EXPECT_TRUE(Dark(150, 55));

  // Radius 15: the corner stays free, the sides are drawn, the inside not.
  EXPECT_TRUE(Lit(100, 95, blue) || Lit(100, 96, blue)) << At(100, 95);
  EXPECT_TRUE(Lit(10, 118, blue) || Lit(11, 118, blue)) << At(10, 118);
  EXPECT_TRUE(Dark(100, 118));
  EXPECT_TRUE(Dark(12, 97)) << At(12, 97);
}

class StaticTextPixel : public BasicObjectsPixel {
 protected:
  void SetUp() override {
    BasicObjectsPixel::SetUp();
    if (IsSkipped()) return;
    if (ResourcePackageBuiltIn::FindDefaultFontFile().empty()) GTEST_SKIP() << "no TrueType font on this system";
    Kit();
    CGUIResourceManager::Instance().Reset();
    m_fonts.reset(new CFntWrapFreeTypeGL);
    m_resources.reset(new DefaultGuiResources);
  }
  void TearDown() override {
    m_screen.reset();
    m_resources.reset();
    m_fonts.reset();
    CGUIResourceManager::Instance().Reset();
    BasicObjectsPixel::TearDown();
  }
  std::unique_ptr<CFntWrapFreeTypeGL> m_fonts;
  std::unique_ptr<DefaultGuiResources> m_resources;
  // Outlives the screen, which lets go of it when it closes.
  NumericValue<int32_t> m_speed{7};
};

TEST_F(StaticTextPixel, ValueTextShowsTheTagValueOnItsBackground) {
  TestScreen::Register(77, &m_speed);
  m_env.texts[500] = "<%0>";
  ScreenSpec s;
  Fixtures::ValueTextSpec valueText;
  valueText.textId = 500;
  valueText.refs.push_back(Fixtures::ValueRefSpec{77, 0xFFFF, 0});
  s.valueTexts = {valueText};
  struct Fixtures::TextStyleRecord style;  // the writer's marker function shares the name
  style.reference = 0;                     // value text 0 of the screen
  style.textMode = 1;                      // embedded values
  style.fontSize = 14;
  style.textColor = kWhite;
  style.backgroundColor = kRed;
  style.alignment = 1 | (1 << 2);  // centred both ways
  const auto bytes = style.Bytes();
  s.items = {Basic(7, 20, 40, 180, 100, Fixtures::Bytes(bytes.begin(), bytes.end()))};
  KPN::Controls::ScreenContainer& screen = Show(s);

  // The background fills the item's rectangle and nothing beyond it; the
  // one digit stands in its middle.
  EXPECT_GT(In(20, 40, 180, 100, red), 160 * 60 * 8 / 10);
  EXPECT_TRUE(Dark(15, 70));
  EXPECT_TRUE(Dark(185, 70));
  EXPECT_TRUE(Dark(100, 35));
  EXPECT_TRUE(Dark(100, 105));
  const int one = In(20, 40, 180, 100, white, 100);
  EXPECT_GT(one, 5);
  EXPECT_EQ(In(20, 40, 80, 100, white, 100), 0);
  EXPECT_EQ(In(120, 40, 180, 100, white, 100), 0);

  // A new value is shown when the object hears of it: more digits, wider.
  m_speed.Set(8888888);
  const auto* texts = screen.GetControlsByType().Find(7);
  ASSERT_TRUE(texts && texts->size() == 1);
  texts->front()->OnShownValueChanged();
  Redraw();
  EXPECT_GT(In(20, 40, 180, 100, white, 100), 4 * one);
  EXPECT_GT(In(40, 40, 80, 100, white, 100), 0);
}

// In the blink manager's hidden phase condition 1 takes the outline away,
// condition 2 the fill, both the whole figure.
TEST_F(BasicObjectsPixel, HiddenBlinkPhaseLeavesTheFigurePartsTheConditionsKeep) {
  KPN::Controls::BlinkManager manager;
  KPN::Controls::BlinkManager::Install(&manager);
  struct Case {
    uint8_t conditions;  // record byte 0: bit 1 condition 1, bit 4 condition 2 (no tags: always on)
    bool fill, outline;
  } const cases[] = {{0x02, true, false}, {0x10, false, true}, {0x12, false, false}};
  ScreenSpec s;
  for (int i = 0; i < 3; ++i) {
    const int16_t x = static_cast<int16_t>(10 + 65 * i);
    s.items.push_back(Basic(5, x, 10, static_cast<int16_t>(x + 55), 65,
                            Fixtures::ShapeRecord(kWhite, kBlue, 3, cases[i].conditions)));
    s.items.push_back(Basic(
        6, x, 80, static_cast<int16_t>(x + 55), 140,
        Fixtures::PolygonRecord(kWhite, kBlue, 3,
                                {{x, 140}, {static_cast<int16_t>(x + 27), 80}, {static_cast<int16_t>(x + 55), 140}},
                                cases[i].conditions)));
  }
  Show(s);
  // Shown phase: every figure whole.
  EXPECT_GT(In(0, 0, W, H, blue), 6 * 500);
  EXPECT_GT(In(0, 0, W, H, white), 6 * 100);

  manager.DoAnimate(eC_FromInt(1));
  ASSERT_TRUE(manager.IsHiddenPhase());
  Redraw();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(static_cast<int>(cases[i].conditions));
    const int x = 10 + 65 * i;
    for (int top : {10, 80}) {
      const int fill = In(x, top, x + 56, top + 61, blue), outline = In(x, top, x + 56, top + 61, white);
      EXPECT_EQ(fill > 300, cases[i].fill) << "at y " << top << ": " << fill;
      EXPECT_EQ(outline > 60, cases[i].outline) << "at y " << top << ": " << outline;
      if (!cases[i].outline) {
        EXPECT_EQ(outline, 0) << "at y " << top;
      }
      if (!cases[i].fill) {
        EXPECT_EQ(fill, 0) << "at y " << top;
      }
    }
  }
  m_screen.reset();
  KPN::Controls::BlinkManager::Install(nullptr);
}
