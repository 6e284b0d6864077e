#include "controls/params/ParameterList.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/lists/ListBoxHelper.h"
#include "controls/lists/ListPositions.h"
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
    ParameterList::SetEditorOpener(
        [this](ParameterList& list, uint16_t) { edited.push_back(list.GetEditedEntry()->id); });
  }
  void TearDown() override {
    list.reset();
    ParameterList::SetEditorOpener(ParameterList::EditorOpener());
    ParameterList::SetRequestList(nullptr);
    ValueManager::Destroy();
  }
  ParameterList& Make(uint8_t columns = 0x0E, uint16_t widths1 = 50, uint16_t height = 200, uint8_t touch = 1,
                      ListPositions* positions = nullptr) {
    ControlRecords::Item item(0, 0, 300, int16_t(height), 0, touch);
    item.bytes[8] = 9;  // the list id
    ParameterListRecord record;
    record.rangeTag = 23, record.positionTag = 24;
    record.columnFlags = columns;
    record.widths[1] = widths1, record.widths[2] = 100, record.widths[3] = 60;
    record.rowHeight = 20;
    record.selectedIdTag = 22;
    list.reset(new ParameterList(&screen, item.bytes.data(), TableColors(), record, {1}, VisualProperties(),
                                 VisualProperties(), data, nullptr, positions));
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

// The middle of row r (rows of 20 pixels from the top, no frame).
eC_Value RowY(int r) { return eC_FromInt(20 * r + 10); }

TEST_F(ParameterListTest, AClickCountsOnlyWithThePressConfirmationItsTouchModeAsks) {
  // Rows: 100, 101 (locked), 102. Touch mode 1 takes every tap; mode 2
  // wants a hold, mode 3 a double tap, before a tap writes the row's ID or
  // opens its keyboard. A refused tap still moves the selection.
  enum Press { Tap, Hold, DoubleTap, HoldThenLeave };
  struct Case {
    uint8_t touch;
    Press press;
    bool confirmed;
  } cases[] = {{1, Tap, true},  {2, Tap, false},      {2, Hold, true}, {2, DoubleTap, false}, {2, HoldThenLeave, false},
               {3, Tap, false}, {3, DoubleTap, true}, {3, Hold, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.touch) + "/" + std::to_string(int(c.press)));
    edited.clear();
    ParameterList& l = Make(0x0E, 50, 200, c.touch);
    selectedId.Set(0);
    const eC_Value x = eC_FromInt(250);
    const auto press = [&](int row) {
      const eC_Value y = RowY(row);
      if (c.press == DoubleTap) {
        l.DoButtonDown(x, y);
        l.DoClick(x, y);
      }
      if (!(c.press == DoubleTap && l.DoDoubleClick(x, y))) l.DoButtonDown(x, y);
      if (c.press == Hold || c.press == HoldThenLeave) l.DoLongClick(x, y);
      // A press released beside the list gives no click; the next tap is plain.
      if (c.press == HoldThenLeave) {
        l.DoButtonUp(eC_FromInt(400), y);
        l.DoButtonDown(x, y);
      }
      return l.DoClick(x, y);
    };
    EXPECT_EQ(bool(press(2)), c.confirmed);
    EXPECT_EQ(l.GetListHelper()->GetSelectedIndex(), 2);
    EXPECT_EQ(selectedId.GetInt64(), c.confirmed ? 102 : 0);
    // A double tap is two taps of the row: the second one, confirmed, opens
    // the keyboard; the others open it when the selected row is pressed so
    // again.
    const std::size_t opened = c.press == DoubleTap && c.confirmed ? 1 : 0;
    EXPECT_EQ(edited.size(), opened);
    press(2);
    EXPECT_EQ(edited.size(), opened + (c.confirmed ? 1 : 0));
    for (uint32_t id : edited) EXPECT_EQ(id, 102u);
    // The confirmation went with its click: a plain tap of a list that
    // asks for one is refused.
    l.DoButtonDown(x, RowY(0));
    EXPECT_EQ(bool(l.DoClick(x, RowY(0))), c.touch == 1);
    EXPECT_EQ(selectedId.GetInt64(), c.touch == 1 ? 100 : (c.confirmed ? 102 : 0));
  }
}

TEST_F(ParameterListTest, AListShownAgainWhileTheScreensRestoreTakesBackItsRowAndOffset) {
  show.Set(1);
  ListPositions positions;
  positions.SetRemember(true);
  {
    ParameterList& l = Make(0x0E, 50, 40, 1, &positions);  // two rows of four in view
    l.OnScreenActivated();
    l.GetListHelper()->SelectItem(3);
    l.UpdateSelectedRow(false);
    EXPECT_EQ(selectedId.GetInt64(), 103);
    EXPECT_EQ(l.GetListHelper()->GetOffset(), -40);
    l.OnScreenLeft();
    list.reset();
  }
  selectedId.Set(0);
  // Shown again with the restore: the remembered row and offset, and its ID
  // written again.
  positions.SetRemember(false);
  positions.SetRestore(true);
  {
    ParameterList& l = Make(0x0E, 50, 40, 1, &positions);
    l.OnScreenActivated();
    EXPECT_EQ(l.GetListHelper()->GetSelectedIndex(), 3);
    EXPECT_EQ(l.GetListHelper()->GetOffset(), -40);
    EXPECT_EQ(selectedId.GetInt64(), 103);
    EXPECT_EQ(position.GetInt64(), 40);
    list.reset();
  }
  // Shown by a change to it: the first row.
  positions.SetRestore(false);
  ParameterList& l = Make(0x0E, 50, 40, 1, &positions);
  l.OnScreenActivated();
  EXPECT_EQ(l.GetListHelper()->GetSelectedIndex(), 0);
  EXPECT_EQ(l.GetListHelper()->GetOffset(), 0);
  EXPECT_EQ(selectedId.GetInt64(), 100);
  list.reset();  // before the table it remembers into
}

}  // namespace
