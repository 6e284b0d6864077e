/*
 * Checks how framed lists lay out their rows, draw the selected one, hand entry texts to a field
 * and follow their scroll tags. Make or a test builds a list on a model with known texts,
 * BuildRows lays out its cells, and a click or UpdateEntryText sends the selected entry to the
 * recording field. DoDraw leaves its calls as text in the renderer model, where Matching picks out
 * the ones of interest. The expected pixels rest on that model's fixed frame width and text size.
 */
#include "controls/lists/EntryList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/lists/TouchSettings.h"
#include "platform/guikit/CGUITimer.h"
#include "project/values/NumericValue.h"
#include "tests/controls/foundation/RecordingRenderer.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/platform/wince/FileTestDir.h"

namespace {

using namespace KPN::Controls;

eC_Value Px(int32_t v) { return eC_FromInt(v); }

// Entries "r<row>c<column>" unless texts are given for the first entry.
class Model : public DialogBase {
 public:
  Model(uint32_t columns, uint32_t entries, std::vector<std::string> first = {}) : DialogBase(columns), m_first(first) {
    SetEntryCount(entries);
  }
  // Given texts apply to entry 0 only. A column beyond them falls back to the pattern, so {"a"}
  // with two columns yields "a" and "r0c1".
  std::string GetEntryText(uint32_t entry, uint32_t column) const override {
    if (entry == 0 && column < m_first.size()) return m_first[column];
    return "r" + std::to_string(entry) + "c" + std::to_string(column);
  }

 private:
  std::vector<std::string> m_first;
};

// Stands for the input field beside the list. It keeps the last text handed over and counts
// refreshes, and ready lets a test make it refuse text.
class Field : public EntryTextField {
 public:
  bool IsReadyForText() const override { return ready; }
  void TakeEntryText(const std::string& t) override { text = t; }
  void RefreshText() override { ++refreshes; }
  bool ready = true;
  std::string text;
  int refreshes = 0;
};

// A list whose first row has cells of given widths.
class Columns : public FramedComposite {
 public:
  Columns(const CGUIRect& rect, std::vector<int32_t> widths, const TableColors& settings)
      : FramedComposite(nullptr, nullptr, rect, new Model(3, 4), std::unique_ptr<SeparatorLayer>(new SeparatorLayer(0)),
                        VisualProperties(), FrameProperties(), 2, 20, settings),
        m_widths(widths) {}
  // Lays out one row from the given widths and ignores the model's columns. Cells follow each
  // other without gaps, and a cell of width 0 takes up no room, so the next one starts at the same
  // x.
  void BuildRows() override {
    Row row;
    eC_Value x = 0;
    for (int32_t w : m_widths) {
      row.emplace_back(new Cell("", x, Px(w), 0, GetRowHeight(), 0));
      x += Px(w);
    }
    AppendRow(std::move(row));
  }

 private:
  std::vector<int32_t> m_widths;
};

// Frames 2 pixels wide, a font line of 12 pixels.
class FramedModel : public TestRender::RecordingModel {
 public:
  Rnd::Fixed GetFrameWidth(int) override { return Px(2); }
  // The font's extra line spacing.
  int32_t GetFontMetric() override { return 3; }
};

class FramedCompositeTest : public FileTestDir {
 protected:
  // The renderer model and the touch settings outlast a single test, so both are put into a known
  // state before a list is made. TearDown undoes the steps in reverse.
  void SetUp() override {
    FileTestDir::SetUp();
    ResetTouchSettings();
    Rnd::ResetRendererModel();
    Rnd::SetRendererModel(model);
  }
  void TearDown() override {
    Rnd::ResetRendererModel();
    ResetTouchSettings();
    FileTestDir::TearDown();
  }
  boost::shared_ptr<FramedModel> model = boost::make_shared<FramedModel>();
  // The model parameter hides the fixture's renderer model of the same name. Null gives three
  // columns and ten entries; a model passed in is handed over to the list. The object lies at 10,
  // 20, so a mix-up of absolute and relative positions shows in the results.
  std::unique_ptr<EntryList> Make(uint8_t frameKind, uint8_t rowHeight, uint16_t kind = 1,
                                  uint8_t column = EntryList::kAllColumns, DialogBase* model = nullptr,
                                  int32_t size = 100) {
    VisualProperties visual;
    return std::unique_ptr<EntryList>(
        new EntryList(nullptr, nullptr, &field, CGUIRect::FromSize(Px(10), Px(20), Px(size), Px(size)),
                      model ? model : new Model(3, 10), std::unique_ptr<SeparatorLayer>(new SeparatorLayer(0)), visual,
                      FrameProperties(), frameKind, rowHeight, settings, kind, column));
  }
  TableColors settings;
  Field field;
};

TEST_F(FramedCompositeTest, FrameModeFollowsTheFrameKind) {
  const struct {
    uint8_t kind;
    uint8_t mode;
  } cases[] = {{2, 0}, {1, 1}, {0, 2}, {3, 2}, {5, 2}};
  // Kinds 0 to 2 map to 2 minus the kind, and larger ones are treated like kind 0.
  for (const auto& c : cases) EXPECT_EQ(Make(c.kind, 20)->GetFrameMode(), c.mode) << int(c.kind);
}

TEST_F(FramedCompositeTest, RowHeightZeroOrFFTakesTheFontLinePlusTwoPixels) {
  // A line is the text's height (10 for "0g" here) and the extra spacing;
  // the spacing alone would stack the rows on each other.
  auto automatic = Make(2, 0);
  EXPECT_EQ(automatic->GetRowHeight(), Px(10 + 3 + 2));
  // 0 and 0xFF both mean an automatic height, here 15 px; other values are taken as pixels.
  EXPECT_EQ(Make(2, 0xFF)->GetRowHeight(), automatic->GetRowHeight());
  EXPECT_EQ(Make(2, 20)->GetRowHeight(), Px(20));
}

TEST_F(FramedCompositeTest, InnerRectangleIsTheObjectLessTheFrame) {
  auto list = Make(2, 20);
  const eC_Value fw = list->GetFrameWidth();
  ASSERT_GE(fw, Px(1));
  EXPECT_TRUE(list->GetInnerRect().IsComprehensive());
  // With a frame of 2 px this is 12, 22 to 108, 118.
  EXPECT_EQ(list->GetInnerRect(), CGUIRect(Px(10) + fw, Px(20) + fw, Px(110) - fw, Px(120) - fw));
}

TEST_F(FramedCompositeTest, FrameWiderThanHalfTheObjectLeavesNoInnerRectangle) {
  Make(2, 20);
  // One pixel wide with a frame of 2 px on each side: the left edge would come to 12 and the right
  // one to 9, so the rectangle is turned inside out and counts as invalid.
  auto list = Make(2, 20, 1, EntryList::kAllColumns, nullptr, 1);
  ASSERT_GE(list->GetFrameWidth(), Px(1));
  EXPECT_FALSE(list->GetInnerRect().IsValid());
}

TEST_F(FramedCompositeTest, SeparatorsFollowEveryNonEmptyCellButTheLast) {
  // The cells end at 40, 40, 70 and 120. The column spacing is added once to each separator and
  // does not add up from one column to the next.
  Columns list(CGUIRect::FromSize(0, 0, Px(200), Px(100)), {40, 0, 30, 50}, settings);
  list.BuildRows();
  const eC_Value left = list.GetInnerRect().GetX1();
  // After the 40-pixel cell and the 30-pixel one; not after the empty cell
  // nor after the last.
  const std::vector<eC_Value> expected = {left + Px(40) + FramedComposite::kColumnSpacing,
                                          left + Px(70) + FramedComposite::kColumnSpacing};
  EXPECT_EQ(list.SeparatorPositions(), expected);
}

TEST_F(FramedCompositeTest, EntryTextJoinsAllColumnsWithTabs) {
  auto list = Make(2, 20, 1, EntryList::kAllColumns, new Model(3, 4, {"a", "b", "c"}));
  // No entry was chosen by the test, so this also shows that a new list starts with entry 0
  // selected.
  list->UpdateEntryText();
  EXPECT_EQ(field.text, "a\tb\tc");
  EXPECT_EQ(field.refreshes, 1);
}

TEST_F(FramedCompositeTest, EntryTextOfOneColumnAndOnlyWhenTheFieldIsReady) {
  auto list = Make(2, 20, 1, 1, new Model(3, 4, {"a", "b", "c"}));
  // A field that is not ready gets neither the text nor a refresh, and the update is not made up
  // for later: the text arrives with the next call.
  field.ready = false;
  list->UpdateEntryText();
  EXPECT_EQ(field.text, "");
  EXPECT_EQ(field.refreshes, 0);
  field.ready = true;
  list->UpdateEntryText();
  EXPECT_EQ(field.text, "b");
}

TEST_F(FramedCompositeTest, AClickOnARowWritesThatEntry) {
  auto list = Make(2, 20, 1, 0);
  list->BuildRows();
  // 45 px below the inner top lies in the third row, as rows 0 and 1 take up 40 px. The click thus
  // selects index 2.
  const eC_Value y = list->GetInnerRect().GetY1() + Px(2 * 20 + 5);
  list->DoButtonDown(Px(50), y);
  list->DoClick(Px(50), y);
  EXPECT_EQ(list->GetHelper().GetSelectedIndex(), 2);
  EXPECT_EQ(field.text, "r2c0");
}

// Kinds 3 and 5 split the row into two cells, the others have one. Kinds 2 and 4 keep a frame's
// width free on both sides, 92 px of the inner 96, while 1 and 6 use the full width.
TEST_F(FramedCompositeTest, RowsByEntryKind) {
  const struct {
    uint16_t kind;
    std::size_t cells;
  } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 1}, {5, 2}, {6, 1}};
  for (const auto& c : cases) {
    auto list = Make(2, 20, c.kind);
    list->BuildRows();
    // Rows are made for the pool that fills the visible area, not for each of the ten entries.
    ASSERT_EQ(list->GetRows().size(), list->GetHelper().GetPoolSize()) << c.kind;
    const auto& row = list->GetRows().front();
    ASSERT_EQ(row.size(), c.cells) << c.kind;
    const eC_Value fw = list->GetFrameWidth(), inner = list->GetInnerRect().GetWidth();
    if (c.kind == 2 || c.kind == 4) {
      EXPECT_EQ(row[0]->width, inner - 2 * fw);
    }
    if (c.kind == 1 || c.kind == 6) {
      EXPECT_EQ(row[0]->width, inner);
    }
    if (c.cells == 2) {
      EXPECT_EQ(row[1]->x, row[0]->width + 4 * FramedComposite::kColumnSpacing);
    }
    // Rows are stacked one row height apart, inside the frame.
    EXPECT_EQ(list->GetRows()[1].front()->y - row.front()->y, Px(20));
    // Cell positions count from the object's corner, so the first row is at 2 although the object
    // itself starts at y 20.
    EXPECT_EQ(row.front()->y, fw);
  }
}

TEST_F(FramedCompositeTest, TheListOwnsTheModelColours) {
  VisualProperties visual;
  visual.SetU32(8, 0xFF112233u);
  visual.SetU32(12, 0xFF445566u);
  auto* model = new Model(1, 2);
  EntryList list(nullptr, nullptr, &field, CGUIRect::FromSize(0, 0, Px(100), Px(100)), model,
                 std::unique_ptr<SeparatorLayer>(new SeparatorLayer(0)), visual, FrameProperties(), 2, 20, settings, 1,
                 0);
  // The model is still reachable through the bare pointer because the list that took it over is
  // alive.
  EXPECT_EQ(model->GetOpener(), &list);
  EXPECT_EQ(model->GetTextColour(), 0xFF112233u);
  EXPECT_EQ(model->GetBackgroundColour(), 0xFF445566u);
}

}  // namespace

namespace {

// Keeps the calls that start with the prefix, in drawing order. A closing space in the prefix
// matters: "fill 2,2 " leaves out a fill at 2,22.
std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) found.push_back(c);
  return found;
}

}  // namespace

// The selected row in inverse video (filled with the text colour, its text
// and lines in the background colour); other rows show the list's background.
TEST_F(FramedCompositeTest, TheSelectedRowIsDrawnInInverseVideo) {
  VisualProperties visual;
  visual.SetU32(8, 0xFF0000FFu);   // text blue
  visual.SetU32(12, 0xFFFFFF00u);  // background yellow
  EntryList list(nullptr, nullptr, &field, CGUIRect::FromSize(0, 0, Px(100), Px(64)), new Model(1, 5),
                 std::unique_ptr<SeparatorLayer>(new SeparatorLayer(0)), visual, FrameProperties(), 2, 20, settings, 1,
                 0);
  list.BuildRows();
  list.GetHelper().SelectItem(1);
  // Drops what building and selecting may have drawn, so only the one DoDraw is looked at.
  model->calls.clear();
  list.DoDraw();
  const auto& calls = model->calls;
  // Row 1 lies 20 pixels below the inner top (2 + 20).
  EXPECT_EQ(Matching(calls, "fill 2,22"), std::vector<std::string>{"fill 2,22 98,42 FF0000FF"});
  const auto lines = Matching(calls, "line 2,");
  // The lower line is drawn inside the row, at 41, because 42 already belongs to the next row.
  EXPECT_EQ(lines, (std::vector<std::string>{"line 2,22 98,22 FFFFFF00 w1", "line 2,41 98,41 FFFFFF00 w1"}));
  // The cells of the row pool are placed on their rows.
  const auto& rows = list.GetRows();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[1].front()->box.GetAbsRect(), CGUIRect::FromSize(Px(2), Px(22), Px(96), Px(20)));
}

TEST_F(FramedCompositeTest, ATransparentBackgroundHighlightsWithTheTextsOpaqueInverse) {
  VisualProperties visual;
  visual.SetU32(8, 0xFF123456u);
  visual.SetU32(12, 0x00FFFFFFu);
  EntryList list(nullptr, nullptr, &field, CGUIRect::FromSize(0, 0, Px(100), Px(64)), new Model(1, 5),
                 std::unique_ptr<SeparatorLayer>(new SeparatorLayer(1)), visual, FrameProperties(), 2, 20, settings, 1,
                 0);
  list.BuildRows();
  list.GetHelper().SelectItem(0);
  model->calls.clear();
  list.DoDraw();
  EXPECT_EQ(Matching(model->calls, "fill 2,2 "), std::vector<std::string>{"fill 2,2 98,22 FF123456"});
  // The background has alpha 0 and cannot serve as line colour. The text colour's bits are
  // inverted instead and alpha is set to full: 123456 becomes EDCBA9.
  EXPECT_EQ(Matching(model->calls, "line 2,2 "), std::vector<std::string>{"line 2,2 98,2 FFEDCBA9 w1"});
}

TEST_F(FramedCompositeTest, AListWithoutModelOrPainterIsEmpty) {
  EntryList list(nullptr, nullptr, &field, CGUIRect::FromSize(0, 0, Px(100), Px(64)), nullptr, nullptr,
                 VisualProperties(), FrameProperties(), 2, 20, settings, 1, EntryList::kAllColumns);
  list.BuildRows();
  EXPECT_TRUE(list.DoDraw());
  list.DoButtonDown(Px(10), Px(10));
  list.DoClick(Px(10), Px(10));
  EXPECT_EQ(field.text, "");
  // The click still reaches the field once, with an empty text, as there is no entry to take one
  // from.
  EXPECT_EQ(field.refreshes, 1);
}

TEST_F(FramedCompositeTest, TheListTagsTakeTheRangeAndMoveTheList) {
  // Both start at -1, a value the list is not expected to write, so the 0 found in position below
  // must have come from the list.
  NumericValue<int64_t> range{-1}, position{-1};
  TestScreen screen;
  TestScreen::Register(60, &range);
  TestScreen::Register(61, &position);
  {
    // The inner block ends the list's life before the tags it is bound to and before the value
    // manager is destroyed.
    EntryList list(nullptr, &screen, &field, CGUIRect::FromSize(0, 0, Px(100), Px(64)), new Model(1, 20), nullptr,
                   VisualProperties(), FrameProperties(), 2, 20, settings, 1, 0);
    list.BindListTags(60, 61);
    // 20 rows of 20 pixels in 60 pixels.
    EXPECT_EQ(range.AsInt64(), 340);
    EXPECT_EQ(position.AsInt64(), 0);
    position.Set(int64_t(100));
    // The change is passed on by hand. A position of 100 moves the content up by 100 px, so the
    // offset is negative, and five rows of 20 px lie above the visible part.
    list.OnTagChanged(position.GetData());
    EXPECT_EQ(list.GetHelper().GetOffset(), -100);
    EXPECT_EQ(list.GetHelper().GetTopIndex(), 5);
  }
  ValueManager::Destroy();
}
