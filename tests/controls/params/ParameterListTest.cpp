#include "controls/params/ParameterList.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/lists/ListBoxHelper.h"
#include "device/GuiRequestList.h"
#include "project/values/NumericValue.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/fixtures/ParameterListWriter.h"

namespace {

using namespace KPN::Controls;
using KPN::Utility::GuiRequestList;

class ParameterListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 4; ++i) TestScreen::Register(uint32_t(10 + i), &tags[i]);
    TestScreen::Register(20, &lock);
    TestScreen::Register(21, &show);
    TestScreen::Register(22, &selectedId);
    TestScreen::Register(23, &range);
    TestScreen::Register(24, &position);
    data.SetTextSource([](uint32_t id) { return "text " + std::to_string(id); });
    for (uint32_t i = 0; i < 4; ++i) {
      Fixtures::ParameterEntrySpec spec;
      spec.tagId = 10 + i;
      spec.id = 100 + i;
      spec.group = 1;
      if (i == 1) spec.editConditions = {{20, false}};
      if (i == 3) spec.visibilityConditions = {{21, false}};
      const std::vector<uint8_t> record = Fixtures::ParameterEntryBytes(spec);
      data.AddEntry(ParameterEntry::FromRecord(record.data(), nullptr, nullptr));
    }
    ParameterList::SetEditorOpener([this](ParameterList& list, uint16_t) { edited.push_back(list.GetEditedEntry()->id); });
  }
  void TearDown() override {
    list.reset();
    ParameterList::SetEditorOpener(ParameterList::EditorOpener());
    ParameterList::SetRequestList(nullptr);
    ValueManager::Destroy();
  }
  ParameterList& Make(uint8_t columns = 0x0E, uint16_t widths1 = 50, uint16_t height = 200) {
    ControlRecords::Item item(0, 0, 300, int16_t(height), 0, 1);
    item.bytes[8] = 9;  // the list id
    ParameterListRecord record;
    record.rangeTag = 23, record.positionTag = 24;
    record.columnFlags = columns;
    record.widths[1] = widths1, record.widths[2] = 100, record.widths[3] = 60;
    record.rowHeight = 20;
    record.selectedIdTag = 22;
    list.reset(new ParameterList(&screen, item.bytes.data(), TableColors(), record, {1}, VisualProperties(),
                                 VisualProperties(), data, nullptr, nullptr));
    list->FinishCreation(0x20);
    return *list;
  }

  NumericValue<int> tags[4];
  NumericValue<int> lock{0}, show{0}, selectedId{0}, range{0}, position{0};
  TestScreen screen;
  ParameterListData data;
  std::unique_ptr<ParameterList> list;
  std::vector<uint32_t> edited;
};

TEST_F(ParameterListTest, ShownColumnsLieSideBySideAndTheLastTakesTheRest) {
  struct Case {
    uint8_t columns;
    int last;
    int32_t lastStart;
  } cases[] = {{0x0E, 3, 150}, {0x06, 2, 50}, {0x08, 3, 0}, {0x00, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.columns));
    ParameterList& l = Make(c.columns);
    EXPECT_EQ(l.GetLastColumn(), c.last);
    if (c.last < 4) {
      EXPECT_EQ(l.GetColumn(c.last).xStart, eC_FromInt(c.lastStart));
      EXPECT_EQ(l.GetColumn(c.last).xEnd, eC_FromInt(300));
    }
    EXPECT_EQ(l.IsColumnShown(0), false);
  }
}

TEST_F(ParameterListTest, ASecondTapOnARowOpensItsKeyboardUnlessTheRowIsLocked) {
  ParameterList& l = Make();
  // Rows: 100, 101 (locked), 102; 103 is hidden.
  EXPECT_EQ(l.GetData().GetVisibleCount(9), 3u);
  EXPECT_EQ(selectedId.GetInt64(), 100);
  ListBoxHelper& helper = *l.GetListHelper();
  helper.SelectItem(2);
  EXPECT_TRUE(l.UpdateSelectedRow(true));  // the first tap selects
  EXPECT_TRUE(edited.empty());
  EXPECT_EQ(selectedId.GetInt64(), 102);
  helper.SelectItem(2);
  l.UpdateSelectedRow(true);
  EXPECT_EQ(edited, std::vector<uint32_t>{102});
  EXPECT_EQ(l.GetKeyboardValue(), l.GetEditedEntry()->formatter.get());
  helper.SelectItem(1);
  helper.SelectItem(1);
  l.UpdateSelectedRow(true);
  EXPECT_EQ(edited, std::vector<uint32_t>{102});
  EXPECT_EQ(selectedId.GetInt64(), 101);
  lock.Set(1);
  l.UpdateSelectedRow(true);
  EXPECT_EQ(edited, (std::vector<uint32_t>{102, 101}));
}

TEST_F(ParameterListTest, TagChangesAreGatheredIntoOneRequestOfEachKind) {
  GuiRequestList requests;
  for (int kind : {GuiRequestList::kParameterListUpdate, GuiRequestList::kParameterListReload})
    requests.SetHandler(kind, [kind](intptr_t a, intptr_t) { return ParameterList::HandleRequest(kind, a); });
  ParameterList::SetRequestList(&requests);
  ParameterList& l = Make();
  // The hidden row's visibility tag, twice: one visibility request.
  show.Set(1);
  l.OnTagChanged(show.GetData());
  l.OnTagChanged(show.GetData());
  // A shown row's value and edit condition, twice: one redraw.
  l.OnTagChanged(tags[0].GetData());
  l.OnTagChanged(lock.GetData());
  EXPECT_EQ(requests.GetCount(), 2u);
  EXPECT_TRUE(l.HasPendingVisibility());
  EXPECT_TRUE(l.HasPendingRedraw());
  EXPECT_EQ(l.GetData().GetVisibleCount(9), 3u);
  requests.ProcessPending();
  EXPECT_EQ(l.GetData().GetVisibleCount(9), 4u);
  EXPECT_FALSE(l.HasPendingVisibility());
  EXPECT_FALSE(l.HasPendingRedraw());
  requests.ProcessPending();
  EXPECT_EQ(requests.GetCount(), 0u);
  // A tag of no row asks for nothing.
  NumericValue<int> other(0);
  l.OnTagChanged(other.GetData());
  EXPECT_EQ(requests.GetCount(), 0u);
  // A request of a list gone meanwhile finds nothing to run.
  show.Set(0);
  l.OnTagChanged(show.GetData());
  list.reset();
  requests.ProcessPending();
}

TEST_F(ParameterListTest, AListShownAgainIsBuiltInTheOrderItsKeysChose) {
  Make();
  data.SetDescending(*list, 1);
  EXPECT_EQ(selectedId.GetInt64(), 102);  // 103 is hidden
  list.reset();
  EXPECT_EQ(data.GetRowCount(9), 0u);
  // The same item again, with its record's ascending order.
  Make();
  EXPECT_EQ(data.GetSortFlags(9), 0xA0);
  EXPECT_EQ(data.GetEntry(9, 0)->id, 103u);
  EXPECT_EQ(data.GetEntry(9, 3)->id, 100u);
}

TEST_F(ParameterListTest, ThePlcScrollsTheListThroughItsPositionTag) {
  show.Set(1);
  ParameterList& l = Make(0x0E, 50, 40);  // two rows of four in view
  EXPECT_EQ(l.GetListHelper()->GetOffset(), 0);
  position.Set(40);
  l.OnTagChanged(position.GetData());
  EXPECT_EQ(l.GetListHelper()->GetOffset(), -40);
}

}  // namespace
