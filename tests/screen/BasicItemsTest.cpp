// The creators of the basic objects in the runtime's dispatch table: the
// records they read, the corrections they make and the objects they hang
// into a real screen container.
#include "ScreenTestSupport.h"

#include "../fixtures/ScreenWriter.h"

#include "controls/foundation/BasicObjects.h"
#include "controls/foundation/ShapeObject.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "screen/items/BasicItems.h"

#include <gtest/gtest.h>

using namespace ScreenTest;
using Fixtures::ItemSpec;
using Fixtures::ScreenSpec;

namespace {

class RealScreens : public TestEnvironment {
 public:
  KPN::Controls::ScreenContainerMakerAbs& GetContainerMaker() override { return real; }
  KPN::Controls::ScreenContainerMaker real{nullptr, nullptr};
};

ItemSpec Basic(uint16_t type, uint32_t index, int16_t l, int16_t t, int16_t r, int16_t b, Fixtures::Bytes record) {
  ItemSpec item;
  item.typeId = type;
  item.index = index;
  item.left = l, item.top = t, item.right = r, item.bottom = b;
  item.record = std::move(record);
  return item;
}

template <class T>
T* Only(KPN::Controls::ScreenContainer& screen, uint16_t type) {
  const auto* controls = screen.GetControlsByType().Find(type);
  return controls && controls->size() == 1 ? dynamic_cast<T*>(controls->front()) : nullptr;
}

}  // namespace

TEST(BasicItems, LinesLoseTheirLastPixel) {
  struct Case {
    int16_t in[4], out[4];
  } cases[] = {{{10, 20, 10, 50}, {10, 20, 10, 49}},
               {{30, 5, 10, 5}, {29, 5, 10, 5}},
               {{7, 7, 7, 7}, {7, 7, 7, 6}},
               {{10, 50, 10, 20}, {10, 49, 10, 20}},
               {{1, 2, 30, 40}, {1, 2, 30, 40}}};
  for (const Case& c : cases) {
    int16_t x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
    KPN::DeSer::ShortenLine(x1, y1, x2, y2);
    EXPECT_EQ(x1, c.out[0]);
    EXPECT_EQ(y1, c.out[1]);
    EXPECT_EQ(x2, c.out[2]);
    EXPECT_EQ(y2, c.out[3]);
  }
}

TEST(BasicItems, CornerRadiiAreHalfTheCornerAtMostHalfTheExtent) {
  EXPECT_EQ(KPN::DeSer::CornerRadius(300, 100), eC_FromInt(50));
  EXPECT_EQ(KPN::DeSer::CornerRadius(21, 100), eC_FromInt(10));
  EXPECT_EQ(KPN::DeSer::CornerRadius(0, 100), 0);
}

TEST(BasicItems, TheRuntimeTableMakesEveryBasicObjectFromItsRecord) {
  for (uint16_t type = 2; type <= 7; ++type)
    EXPECT_TRUE(KPN::DeSer::SerializedItemFactory::Default().Knows(type)) << type;

  RealScreens env;
  ScreenSpec s;
  s.items = {
      Basic(3, 1, 10, 10, 110, 60, Fixtures::ShapeRecord(0xFF000000, 0xFFFF0000, 2)),
      Basic(4, 2, 120, 10, 220, 60, Fixtures::RoundedRecord(0xFF000000, 0xFF00FF00, 1, 300, 21)),
      Basic(2, 3, 100, 10, 20, 50, Fixtures::LineRecord(100, 50, 20, 10, 0xFF0000FF, 3)),
      Basic(5, 4, 10, 70, 110, 120, Fixtures::ShapeRecord(0xFF000000, 0xFF0000FF, 1)),
      Basic(6, 5, 120, 70, 220, 120,
            Fixtures::PolygonRecord(0xFF000000, 0xFFFFFF00, 4, {{120, 120}, {170, 70}, {220, 120}}, 0x80)),
      Basic(7, 6, 10, 130, 210, 160, Fixtures::TextStyleRecord(1)),
  };
  env.WriteScreen(1, Fixtures::BuildScreenFile(s));
  KPN::Utility::FileStream stream;
  ASSERT_TRUE(stream.Open(env.GetScreenFilePath(1), KPN::Utility::FileStream::ModeRead));
  CGUICompositeObject owner(nullptr, 0, 0, 0, 0);
  KPN::DeSer::SerializedScreen reader(&owner, env, stream, 1, -1, {0xFFFF, 0},
                                      KPN::DeSer::SerializedItemFactory::Default());
  ASSERT_TRUE(reader.Load());
  auto* screen = dynamic_cast<KPN::Controls::ScreenContainer*>(reader.GetScreen());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetNumberOfChildren(), 6u);

  auto* rect = Only<KPN::Controls::ShapeObject>(*screen, 3);
  ASSERT_NE(rect, nullptr);
  EXPECT_TRUE(rect->IsFilled());
  EXPECT_EQ(rect->GetLineWidth(), eC_FromInt(2));
  EXPECT_EQ(rect->GetOwner(), screen);

  auto* line = Only<KPN::Controls::Line>(*screen, 2);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->IsMirrorX());
  EXPECT_TRUE(line->IsMirrorY());
  EXPECT_EQ(line->GetMargin(), eC_FromInt(3));  // no caps: the width
  EXPECT_EQ(line->GetRelXPos(), eC_FromInt(97));

  auto* polygon = Only<KPN::Controls::Polygon>(*screen, 6);
  ASSERT_NE(polygon, nullptr);
  EXPECT_FALSE(polygon->IsFilled());
  ASSERT_EQ(polygon->GetPoints().size(), 4u);
  EXPECT_EQ(polygon->GetPoints().back(), polygon->GetPoints().front());
  // The width grows the header's rectangle, once, however often it changes.
  polygon->SetLineWidthPixels(4);
  polygon->SetLineWidthPixels(4);
  EXPECT_EQ(polygon->GetRelXPos(), eC_FromInt(118));
  EXPECT_EQ(polygon->GetWidth(), eC_FromInt(100 + 4 + 1));

  EXPECT_NE(Only<KPN::Controls::Ellipse>(*screen, 5), nullptr);
  auto* text = Only<KPN::Controls::StaticText>(*screen, 7);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->GetTextLayer(), nullptr);
  EXPECT_EQ(text->GetWidth(), eC_FromInt(200));
}
