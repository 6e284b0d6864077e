/*
 * Tests the drop-down form of a list box, from plain geometry up to a full opening. The first
 * tests check calculations alone: arrow area, text area and the rectangle DropDownPlacement finds
 * for the list. The later ones build a ListBox from a record: on a screen without size to see the
 * refusal, with a recording renderer to see what the face draws, and on 800 x 480 to open, choose
 * and move. Observers, image services and tags are registered globally, so these tests undo that
 * before they end.
 */
#include "controls/lists/ListBoxDropDown.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <memory>

#include "controls/foundation/ImageServices.h"
#include "controls/lists/ListBox.h"
#include "controls/lists/ListBoxHelper.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "project/values/NumericValue.h"
#include "sysmsg/Observer.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/RecordingRenderer.h"
#include "tests/controls/foundation/TestScreen.h"

namespace {

using namespace KPN::Controls;

// For kind 0 one pixel of frame adds two to the area: width 0 gives 16 here, and width 1 gives the
// 18 that the next test subtracts.
TEST(ListBoxDropDownButtonTest, TheArrowAreaFollowsTheFrame) {
  struct Case {
    uint8_t kind;
    int32_t width, area;
  } cases[] = {{2, 1, 22}, {0, 0, 16}, {3, 2, 20}, {1, 1, 20}, {5, 0, 18}};
  for (const Case& c : cases)
    EXPECT_EQ(ListBoxDropDownButton::ArrowAreaWidth(c.kind, eC_FromInt(c.width)), eC_FromInt(c.area))
        << int(c.kind) << "/" << c.width;
}

// With an arrow the text stops at 110 - 18 - 1 = 91, short of the arrow area and the frame.
// Without one only the frame pixel goes. The right margin counts the arrow area alone, so it is 0
// there although the frame still takes its pixel.
TEST(ListBoxDropDownButtonTest, WithoutArrowTheTextTakesTheWholeWidth) {
  const CGUIRect face(eC_FromInt(10), eC_FromInt(10), eC_FromInt(110), eC_FromInt(40));
  ListBoxDropDownButton arrow(0, eC_FromInt(1), false), none(0, eC_FromInt(1), true);
  EXPECT_EQ(arrow.TextArea(face).GetX2(), eC_FromInt(110 - 18 - 1));
  EXPECT_EQ(none.TextArea(face).GetX2(), eC_FromInt(109));
  EXPECT_EQ(none.GetTextRightMargin(), 0);
  EXPECT_EQ(arrow.GetTextRightMargin(), eC_FromInt(18));
}

TEST(DropDownPlacementTest, TheListGoesWhereItFits) {
  // Screen 800 x 480, rows of 20 px, frame 1: 7 rows are 142 px.
  struct Case {
    const char* name;
    int32_t x1, y1, x2, y2, needed, rows;
    bool placed;
    int32_t px1, py1, px2, py2, prows;
  } cases[] = {
      {"below", 100, 40, 300, 70, 200, 7, true, 100, 70, 300, 212, 7},
      {"above", 400, 420, 600, 450, 200, 7, true, 400, 278, 600, 420, 7},
      {"wider, from the left edge", 100, 40, 300, 70, 260, 7, true, 100, 70, 360, 212, 7},
      {"near the right edge: ends at the face's right", 600, 40, 780, 70, 300, 7, true, 480, 70, 780, 212, 7},
      {"too narrow on both sides", 600, 40, 700, 70, 720, 7, false, 600, 40, 700, 70, 7},
      {"fewer rows on the larger side", 100, 200, 300, 230, 200, 20, true, 100, 230, 300, 472, 12},
      {"no room for one row", 0, 0, 200, 470, 200, 3, false, 0, 0, 200, 470, 3},
  };
  // Below the face the list ends at 70 + 142 = 212. From 450 it would reach 592, so it goes above
  // and starts at 420 - 142 = 278. Twenty rows (402 px) fit on neither side; below has more room,
  // 250 px, and (250 - 2) / 20 leaves 12 rows, which end at 230 + 242 = 472.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropDownPlacement p;
    // Place works on its own fields: x1 to y2 hold the face before the call and the list after it.
    // If it returns false they must still hold the face.
    p.x1 = c.x1, p.y1 = c.y1, p.x2 = c.x2, p.y2 = c.y2;
    p.screenWidth = 800, p.screenHeight = 480;
    // A list wider than the face keeps the left edge if it can: 100 + 260 = 360. From 600, 300 px
    // would end at 900, so it starts at 780 - 300 = 480 instead. For 720 px both ways leave the
    // screen.
    p.neededWidth = c.needed, p.frameWidth = 1, p.itemHeight = 20, p.rows = c.rows;
    EXPECT_EQ(p.Place(), c.placed);
    EXPECT_EQ(p.x1, c.px1);
    EXPECT_EQ(p.y1, c.py1);
    EXPECT_EQ(p.x2, c.px2);
    EXPECT_EQ(p.y2, c.py2);
    if (c.placed) {
      EXPECT_EQ(p.rows, c.prows);
    }
  }
}

// Keeps the message texts in order of arrival, so a test can compare their number as well as their
// wording.
class Messages : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    texts.push_back(text);
  }
  std::vector<std::string> texts;
};

// IsNoSpace is true before the click, yet exactly one text may have arrived at the end: building
// and clicking together report the lack of room once.
TEST(ListBoxDropDownTest, AListBoxWithoutRoomSaysSoAndStaysClosed) {
  SystemMessage::ClearObservers();
  auto messages = boost::make_shared<Messages>();
  SystemMessage::RegisterObserver(messages);
  TestScreen screen;  // no size: no room anywhere
  ControlRecords::Item item(10, 10, 110, 40, 0, 1);
  ListBoxRecord record;
  record.flags = ListBoxRecord::kDropDown | ListBoxRecord::kNumbers;
  record.dropDownRows = 3;
  record.itemHeight = 20;
  std::unique_ptr<ListBox> box(
      new ListBox(&screen, item.bytes.data(), TableColors(), record, std::vector<VisualProperties>(4), nullptr));
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) box->AddEntry(v);
  box->FinishEntries();
  EXPECT_TRUE(box->IsDropDown());
  EXPECT_TRUE(box->IsNoSpace());
  EXPECT_EQ(box->GetDropDownRows(), 5);  // 3 and the two arrow rows
  box->DoClick(eC_FromInt(20), eC_FromInt(20));
  EXPECT_FALSE(box->IsOpen());
  EXPECT_EQ(messages->texts, (std::vector<std::string>{"Not enough space to open dropdown listbox"}));
  box.reset();
  ValueManager::Destroy();
  SystemMessage::ClearObservers();
}

class GrantingImages : public ImageServicesAbs {
 public:
  bool RequestImage(ImageResource_t) override { return true; }
};

TEST(ListBoxDropDownTest, TheFaceShowsItsImageOnlyWithBothAppearances) {
  TestRender::ScopedRecording recording;
  GrantingImages images;
  ImageServicesAbs::Install(&images);
  TestScreen screen;
  ControlRecords::Item item(10, 10, 110, 40, 0, 1);
  ListBoxRecord record;
  record.flags = ListBoxRecord::kDropDown | ListBoxRecord::kNumbers;
  record.itemHeight = 20;
  std::vector<VisualProperties> styles(4);
  ListBox box(&screen, item.bytes.data(), TableColors(), record, styles, nullptr);
  box.AddEntry(1);
  box.FinishEntries();
  // Each check starts from an empty recording, so calls of an earlier draw cannot match. The
  // closing space in the prefixes keeps 110,40 from matching 110,400.
  auto drawn = [&](const std::string& prefix) {
    recording.Calls().clear();
    box.DoDraw();
    for (const std::string& call : recording.Calls())
      if (call.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  };
  std::vector<FrameProperties> frames(4);
  for (int i = 0; i < 4; ++i) frames[i].bytes[0] = uint8_t(40 + i);
  box.SetAppearances(frames);
  // The image takes the place of the background fill.
  EXPECT_FALSE(drawn("fill 10,10 110,40 ")) << ::testing::PrintToString(recording.Calls());
  // Only one of the two: the text style's background instead.
  box.SetAppearances(std::vector<FrameProperties>(2));
  EXPECT_TRUE(drawn("fill 10,10 110,40 ")) << ::testing::PrintToString(recording.Calls());
  // Install was given the address of a local, which must be taken out before images goes out of
  // scope.
  ImageServicesAbs::Install(nullptr);
  ValueManager::Destroy();
}

// A screen of 800 x 480 for the list box to open on.
class SizedScreen : public TestScreen, public CGUICompositeObject {
 public:
  SizedScreen() : CGUICompositeObject(nullptr, 0, 0, eC_FromInt(800), eC_FromInt(480)) {}
};

// The screen and the list box live in the inner block, so both are gone before
// ValueManager::Destroy, and index, the tag the list box writes to, outlives it.
TEST(ListBoxDropDownTest, TheListOpensChoosesClosesAndFollowsTheFace) {
  NumericValue<int> index(0);
  TestScreen::Register(30, &index);
  {
    SizedScreen screen;
    ControlRecords::Item item(100, 40, 300, 70, 0, 1);
    ListBoxRecord record;
    record.flags = ListBoxRecord::kDropDown | ListBoxRecord::kNumbers;
    record.dropDownRows = 5;
    record.itemHeight = 20;
    record.indexTag = 30;
    ListBox box(&screen, item.bytes.data(), TableColors(), record, std::vector<VisualProperties>(4), nullptr);
    for (int i = 0; i < 20; ++i) box.AddEntry(i);
    box.FinishEntries();
    ASSERT_FALSE(box.IsNoSpace());
    EXPECT_EQ(box.GetDropDownRows(), 7);
    const CGUIRect& placed = box.GetDropDownRect();
    EXPECT_EQ(placed.GetY1() >> 16, 70);
    EXPECT_EQ(placed.GetY2() >> 16, 70 + 2 + 7 * 20);

    box.DoClick(eC_FromInt(150), eC_FromInt(55));  // the face
    EXPECT_TRUE(box.IsOpen());
    // Frame, up-arrow row, then rows 0, 1, 2: a click on row 2 chooses it
    // and closes the list.
    const eC_Value x = eC_FromInt(200), y = eC_FromInt(70 + 1 + 20 + 2 * 20 + 10);
    // y is 141, the middle of the third entry row, which starts at 70 + 1 + 20 + 40 = 131. The
    // choice reaches index through tag 30.
    box.ListButtonDown(x, y);
    box.ListClick(x, y);
    EXPECT_FALSE(box.IsOpen());
    EXPECT_EQ(index.GetInt32(), 2);

    // Moved to the bottom of the screen, the list goes above the face.
    box.SetRelYPos(eC_FromInt(420));
    // The face now spans 420 to 450, which leaves 30 px below it, too few for the 142 px of the
    // list.
    box.OnGeometryChanged();
    EXPECT_EQ(box.GetDropDownRect().GetY2() >> 16, 420);
    EXPECT_EQ(box.GetDropDownRect().GetY1() >> 16, 420 - 142);
  }
  ValueManager::Destroy();
}

}  // namespace
