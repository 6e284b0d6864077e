/*
 * Checks a ListBox that is always open: how it turns numbers into text, finds its row height, and
 * passes a selection on to tags. Make builds the box from a record and a list of entries, a
 * selection goes through the box or its helper, and the tags registered on TestScreen show what
 * was written. The last test reaches the box through ListBoxScroll, which looks it up by id and
 * moves it by function number.
 */
#include "controls/lists/ListBox.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/lists/ListBoxHelper.h"
#include "controls/lists/ListFunctions.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"

namespace {

using namespace KPN::Controls;

class ListBoxTest : public ::testing::Test {
 protected:
  // This runs after the test body has returned, too late for tags that are locals of the test.
  // Tests with such tags therefore reset the list themselves.
  void TearDown() override {
    list.reset();
    ValueManager::Destroy();
  }
  // The font size goes into style 0 as two bytes, low byte first. Entries are added before
  // FinishEntries, and the returned reference is valid until the next Make or reset.
  ListBox& Make(const ListBoxRecord& record, const std::vector<double>& entries, uint16_t fontSize = 12) {
    ControlRecords::Item item(0, 0, 100, 100, 0, 1);
    std::vector<VisualProperties> styles(4);
    styles[0].bytes[VisualProperties::kFontSize] = uint8_t(fontSize);
    styles[0].bytes[VisualProperties::kFontSize + 1] = uint8_t(fontSize >> 8);
    list.reset(new ListBox(&screen, item.bytes.data(), TableColors(), record, styles, nullptr));
    for (double v : entries) list->AddEntry(v);
    list->FinishEntries();
    return *list;
  }
  TestScreen screen;
  std::unique_ptr<ListBox> list;
};

TEST_F(ListBoxTest, NumbersReadAsAStandardStreamWritesThem) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{1.5, "1.5"}, {2, "2"}, {0.1234567, "0.123457"}, {-3, "-3"}, {1e7, "1e+07"}};
  // A standard stream writes six significant digits by default, so 0.1234567 is rounded to
  // 0.123457 and 1e7 changes to exponent form.
  for (const Case& c : cases) EXPECT_EQ(ListBox::NumberText(c.value), c.text);
}

TEST_F(ListBoxTest, TheRowHeightComesFromTheRecordOrTheFont) {
  struct Case {
    uint8_t itemHeight;
    uint16_t fontSize;
    int32_t pixels;
  } cases[] = {{24, 12, 24}, {0, 16, 20}, {0, 13, 16}, {0, 0, 1}};
  // A height in the record wins over the font. Without one the cases fit 5/4 of the font size
  // rounded down: 16 gives 20, and 13 gives 16.25, so 16. A font size of 0 still gives a row of 1
  // px.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.itemHeight) << "/" << c.fontSize);
    ListBoxRecord record;
    record.flags = ListBoxRecord::kNumbers;
    record.itemHeight = c.itemHeight;
    EXPECT_EQ(Make(record, {1, 2, 3}, c.fontSize).GetItemHeightPixels(), c.pixels);
    EXPECT_TRUE(list->GetHelper()->SelectLastItem());
  }
}

TEST_F(ListBoxTest, ASelectionWritesTheIndexAndTheEntry) {
  NumericValue<int> index(0);
  NumericValue<double> value(0);
  TestScreen::Register(10, &index);
  TestScreen::Register(11, &value);
  ListBoxRecord record;
  record.flags = ListBoxRecord::kNumbers;
  record.indexTag = 10, record.valueTag = 11, record.itemHeight = 20;
  ListBox& box = Make(record, {1.5, 2, 0.1234567});
  EXPECT_EQ(box.GetEntryText(2), "0.123457");
  EXPECT_TRUE(box.SelectIndexChecked(1));
  EXPECT_EQ(index.GetInt32(), 1);
  EXPECT_EQ(value.GetDouble(), 2.0);
  // Out of range: nothing changes.
  for (int64_t bad : {int64_t(3), int64_t(-1)}) {
    EXPECT_FALSE(box.SelectIndexChecked(bad));
    EXPECT_EQ(box.GetHelper()->GetSelectedIndex(), 1);
    EXPECT_EQ(index.GetInt32(), 1);
  }
  EXPECT_EQ(box.GetEntryText(7), "");
  list.reset();  // before its tags go
}

TEST_F(ListBoxTest, WithoutIndexTagTheInitialIndexIsSelectedAndTheTextEntryWritten) {
  StringValue text(16, DataModel::StrEncoding::Utf8);
  TestScreen::Register(12, &text);
  ListBoxRecord record;
  // kNumbers is not set, so the entries 5 and 6 are text ids and not values to show.
  record.valueTag = 12, record.itemHeight = 20, record.initialIndex = 1;
  ListBox& box = Make(record, {5, 6});
  EXPECT_EQ(box.GetHelper()->GetSelectedIndex(), 1);
  // Without a runner text ids read as the empty text.
  EXPECT_EQ(text.ToString(), "");
  list.reset();
}

TEST_F(ListBoxTest, TheListBoxFunctionsMoveTheNamedListBoxAndWriteItsIndex) {
  NumericValue<int> index(0), chosen(4);
  TestScreen::Register(20, &index);
  TestScreen::Register(21, &chosen);
  ListBoxRecord record;
  record.flags = ListBoxRecord::kNumbers;
  record.indexTag = 20, record.itemHeight = 20;  // 5 rows visible
  std::vector<double> entries;
  for (int i = 0; i < 12; ++i) entries.push_back(i);
  ListBox& box = Make(record, entries);
  bool haveScreen = true;
  // The lookup reports the screen and the list box separately, so the test can take the screen
  // away while id 7 still finds the box.
  ListBoxScroll scroll([&](int32_t id, bool& screen) -> ListBox* {
    screen = haveScreen;
    return id == 7 ? &box : nullptr;
  });
  auto run = [&](uint16_t function, uint32_t second, uint32_t id = 7) {
    SF::Completion done;
    return scroll(function, SF::Param(0, id), SF::Param(0, second), nullptr, -1, SF::Caller::Screen, done);
  };
  struct Case {
    uint16_t function;
    uint32_t second;
    int index;
  } cases[] = {{0x1601, 0, 11}, {0x1602, 0, 10}, {0x1600, 0, 0}, {0x1603, 0, 1},
               {0x1605, 0, 5},  {0x1604, 0, 1},  {0x1606, 9, 9}, {0x1607, 21, 4}};
  // The cases depend on their order, as each starts from the index the one before left. With 5
  // rows visible a page is 4: 0x1605 goes from 1 to 5 and 0x1604 back to 1. 0x1606 takes the index
  // itself, 9, while 0x1607 takes a tag id and reads the index 4 from chosen.
  for (const Case& c : cases) {
    EXPECT_TRUE(run(c.function, c.second)) << std::hex << c.function;
    EXPECT_EQ(box.GetHelper()->GetSelectedIndex(), c.index) << std::hex << c.function;
    EXPECT_EQ(index.GetInt32(), c.index) << std::hex << c.function;
  }
  // A tag id that names no tag and an index out of range change nothing.
  EXPECT_FALSE(run(0x1607, 999));
  // The 12 entries end at index 11, so 12 is the first index out of range, and the 4 from the last
  // case stays.
  run(0x1606, 12);
  EXPECT_EQ(index.GetInt32(), 4);
  // No such list box: false; no screen: false as well.
  EXPECT_FALSE(run(0x1603, 0, 8));
  haveScreen = false;
  EXPECT_FALSE(run(0x1603, 0));
  EXPECT_EQ(index.GetInt32(), 4);
  list.reset();
}

}  // namespace
