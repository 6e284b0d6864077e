#include "controls/params/ParameterListData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "project/format/DisplayableValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/fixtures/KillAtRandom.h"
#include "tests/fixtures/ParameterListWriter.h"
#include "tests/fixtures/ProjectWriter.h"

namespace {

using namespace KPN::Controls;
using Fixtures::ParameterEntrySpec;

// A list without screen: its groups, and what the data asked of it.
class FakeList : public ParameterListView {
 public:
  explicit FakeList(std::vector<uint16_t> groups, uint32_t id = 7) : groups(std::move(groups)), id(id) {}
  uint32_t GetListId() const override { return id; }
  const std::vector<uint16_t>& GetGroupIds() const override { return groups; }
  ListBoxHelper* GetListHelper() override { return nullptr; }
  bool UpdateSelectedRow(bool) override { return ++refreshes, true; }
  void InvalidateList() override {}
  Value* GetFilterTextValue() const override { return filterText; }
  void WriteFilterState(bool on) override { filterState = on ? 1 : 0; }
  void SubscribeValue(Value*) override { ++subscribed; }
  void UnsubscribeValue(Value*) override { --subscribed; }

  std::vector<uint16_t> groups;
  uint32_t id;
  int refreshes = 0, subscribed = 0, filterState = -1;
  Value* filterText = nullptr;
};

class ParameterListDataTest : public ::testing::Test {
 protected:
  void TearDown() override {
    data.reset();
    ValueManager::Destroy();
  }
  void Add(const ParameterEntrySpec& spec) {
    const std::vector<uint8_t> record = Fixtures::ParameterEntryBytes(spec);
    data->AddEntry(ParameterEntry::FromRecord(record.data(), nullptr, nullptr));
  }
  // Entries of group 1: {id, description text id}.
  void AddAll(const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
    for (const auto& e : entries) {
      ParameterEntrySpec spec;
      spec.id = e.first;
      spec.descriptionText = e.second;
      spec.group = 1;
      Add(spec);
    }
  }
  std::vector<uint32_t> Ids(uint32_t listId = 7) const {
    std::vector<uint32_t> ids;
    for (uint32_t row = 0; row < data->GetRowCount(listId); ++row) ids.push_back(data->GetEntry(listId, row)->id);
    return ids;
  }
  std::vector<uint32_t> Build(FakeList& list, uint8_t flags) {
    data->AddList(list.id);
    data->SetSortFlags(list.id, flags);
    data->BuildRows(list, list.id, true);
    return Ids(list.id);
  }

  std::map<uint32_t, std::string> texts = {{1, "beta"}, {2, "Alpha"}, {3, "gamma"}, {4, "beta"}};
  std::unique_ptr<ParameterListData> data{new ParameterListData};
  void SetUp() override {
    data->SetTextSource([this](uint32_t id) { return texts.count(id) ? texts[id] : std::string(); });
  }
};

TEST(FormatParameterId, EveryHashTakesADigitFromTheRight) {
  struct Case {
    uint32_t id;
    const char* mask;
    const char* text;
  } cases[] = {{1234, "##-###", "01-234"}, {123456, "####", "3456"}, {7, "####", "0007"}, {5, "", ""},
               {42, "ID #", "ID 2"},       {0, "##", "00"}};
  for (const Case& c : cases) EXPECT_EQ(FormatParameterId(c.id, c.mask), c.text) << c.mask;
}

TEST_F(ParameterListDataTest, ARecordReadsItsConditionsAndNeverMoreThanFour) {
  NumericValue<int> tags[6];
  for (int i = 0; i < 6; ++i) TestScreen::Register(uint32_t(10 + i), &tags[i]);
  ParameterEntrySpec spec;
  spec.tagId = 10;
  spec.editConditions = {{11, false}, {12, true}, {999, false}};  // 999: no such tag
  spec.visibilityConditions = {{13, true}, {14, false}, {15, false}, {11, false}};
  spec.claimedEdit = 200, spec.claimedVisibility = 9;
  spec.id = 4321, spec.descriptionText = 2, spec.group = 3, spec.image = 8, spec.inputSettings = 2;
  const std::vector<uint8_t> record = Fixtures::ParameterEntryBytes(spec);
  std::unique_ptr<ParameterEntry> e = ParameterEntry::FromRecord(record.data(), nullptr, nullptr);
  EXPECT_EQ(e->editConditions.size(), 2u);
  EXPECT_EQ(e->visibilityConditions.size(), 4u);
  EXPECT_FALSE(e->editConditions[0].invert);
  EXPECT_TRUE(e->editConditions[1].invert);
  EXPECT_TRUE(e->visibilityConditions[0].invert);
  EXPECT_EQ(e->formatter->GetValue(), &tags[0]);
  EXPECT_EQ(e->id, 4321u);
  EXPECT_EQ(e->groupId, 3);
  EXPECT_EQ(e->imageIndex, 8);
  EXPECT_EQ(e->fontStyle, 2);

  // Locked while tag 11 is 0 (or tag 12 is 1); hidden while tag 13 is 1 or
  // tag 14, 15 or 11 is 0.
  EXPECT_TRUE(e->IsLocked());
  tags[1].Set(1);
  EXPECT_FALSE(e->IsLocked());
  tags[2].Set(1);
  EXPECT_TRUE(e->IsLocked());
  EXPECT_FALSE(e->IsVisible());
  tags[4].Set(1), tags[5].Set(1);
  EXPECT_TRUE(e->IsVisible());
  e->filteredOut = true;
  EXPECT_FALSE(e->IsVisible());
  EXPECT_TRUE(e->HasVisibilityConditionOnTag(tags[3].GetData()));
  EXPECT_TRUE(e->HasEditConditionOnTag(tags[2].GetData()));
  EXPECT_TRUE(e->UsesValueTag(tags[0].GetData()));
  EXPECT_FALSE(e->UsesValueTag(tags[1].GetData()));
  e.reset();
}

TEST_F(ParameterListDataTest, RowsComeFromTheListedGroupsInTheSortOrder) {
  // Entries in record order: {id, text}; 0xFFFF: no description.
  AddAll({{30, 1}, {10, 2}, {20, 0xFFFF}, {10, 3}, {40, 4}});
  struct Case {
    uint8_t flags;
    std::vector<uint32_t> ids;
  } cases[] = {
      // By ID: a later entry with the same ID goes before the earlier one.
      {0x20, {10, 10, 20, 30, 40}},
      {0xA0, {40, 30, 20, 10, 10}},
      // By description (byte order, upper case first): equal texts keep
      // their entry order in both directions.
      {0x40, {20, 10, 30, 40, 10}},
      {0xC0, {10, 30, 40, 10, 20}},
      // Neither: the entries without description first, then the others in
      // reverse entry order; descending keeps the entry order.
      {0x00, {20, 40, 10, 10, 30}},
      {0x80, {30, 10, 20, 10, 40}},
  };
  for (const Case& c : cases) {
    FakeList list({1});
    EXPECT_EQ(Build(list, c.flags), c.ids) << int(c.flags);
  }
}

TEST_F(ParameterListDataTest, OnlyListedGroupsAppearAndATwiceListedGroupTwice) {
  ParameterEntrySpec a, b;
  a.id = 1, a.group = 1;
  b.id = 2, b.group = 2;
  Add(a), Add(b);
  FakeList list({2, 5, 2});
  EXPECT_EQ(Build(list, 0x20), (std::vector<uint32_t>{2, 2}));
  EXPECT_EQ(data->GetVisibleCount(list.id), 2u);
  EXPECT_EQ(data->GetEntry(list.id, 2), nullptr);
  EXPECT_EQ(data->GetEntry(99, 0), nullptr);
  EXPECT_FALSE(data->BuildRows(list, 99, false));
}

TEST_F(ParameterListDataTest, SortOperationsRebuildOnlyOnAChangeAndMoveTheStateValues) {
  AddAll({{30, 1}, {10, 2}, {20, 3}});
  FakeList list({1});
  Build(list, 0x40);
  Value* byId = data->GetSortByIdValue(list.id);
  Value* byText = data->GetSortByDescriptionValue(list.id);
  Value* descending = data->GetDescendingValue(list.id);
  ASSERT_TRUE(byId && byText && descending);
  EXPECT_EQ(data->GetSortByIdValue(99), nullptr);
  EXPECT_EQ(byText->GetInt64(), 1);
  data->SortById(list);
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{10, 20, 30}));
  EXPECT_EQ(byId->GetInt64(), 1);
  EXPECT_EQ(byText->GetInt64(), 0);
  data->SetDescending(list, 1);
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{30, 20, 10}));
  EXPECT_EQ(descending->GetInt64(), 1);
  const int refreshes = list.refreshes;
  data->SetDescending(list, 1);  // already descending: no rebuild
  EXPECT_EQ(list.refreshes, refreshes);
  data->SetDescending(list, -1);
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{10, 20, 30}));
  data->SortByDescription(list);
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{10, 30, 20}));
  EXPECT_EQ(data->GetSortFlags(list.id), 0x40);
}

TEST_F(ParameterListDataTest, TheFilterKeepsDescriptionsThatHoldItsTextInAnyCase) {
  texts = {{1, "Oil Temperature"}, {2, "Pressure"}, {3, "temp"}};
  AddAll({{1, 1}, {2, 2}, {3, 3}, {4, 0xFFFF}});
  FakeList list({1});
  Build(list, 0x20);
  StringValue filter(32, DataModel::StrEncoding::Utf8);
  filter.Set(std::string("TEMP"));
  list.filterText = &filter;

  // Off and asked off: nothing changes.
  EXPECT_TRUE(data->UpdateFilter(&list, 0));
  EXPECT_EQ(list.filterState, -1);
  EXPECT_FALSE(data->UpdateFilter(nullptr, 1));

  EXPECT_TRUE(data->UpdateFilter(&list, 1));
  EXPECT_EQ(list.filterState, 1);
  EXPECT_TRUE(data->IsFilterOn(list.id));
  EXPECT_EQ(data->GetVisibleCount(list.id), 2u);
  EXPECT_EQ(data->FindVisibleEntry(list.id, 0, 1)->id, 3u);
  EXPECT_EQ(data->FindVisibleEntry(list.id, 0, 2), nullptr);

  // Mode 2 applies the current state with the current text.
  filter.Set(std::string("ss"));
  EXPECT_TRUE(data->UpdateFilter(&list, 2));
  EXPECT_EQ(data->FindVisibleEntry(list.id, 0, 0)->id, 2u);
  EXPECT_EQ(data->GetVisibleCount(list.id), 1u);

  // An empty filter text keeps every entry.
  filter.Set(std::string(""));
  EXPECT_TRUE(data->UpdateFilter(&list, 2));
  EXPECT_EQ(data->GetVisibleCount(list.id), 4u);

  EXPECT_FALSE(data->UpdateFilter(&list, 0));
  EXPECT_EQ(list.filterState, 0);
  EXPECT_FALSE(data->IsFilterOn(list.id));
}

TEST_F(ParameterListDataTest, RowsGoWithTheLastControlAndTheStateStays) {
  AddAll({{2, 1}, {1, 2}});
  FakeList list({1});
  Build(list, 0xA0);
  data->Attach(list.id);
  data->Attach(list.id);
  data->Detach(list.id);
  data->ClearRows(list.id, false);
  EXPECT_EQ(data->GetRowCount(list.id), 2u);
  data->Detach(list.id);
  data->ClearRows(list.id, false);
  EXPECT_EQ(data->GetRowCount(list.id), 0u);
  EXPECT_EQ(data->GetSortFlags(list.id), 0xA0);
  EXPECT_TRUE(data->BuildRows(list, list.id, false));
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{2, 1}));
}

class ParameterListExportTest : public ParameterListDataTest {
 protected:
  void SetUp() override {
    ParameterListDataTest::SetUp();
    texts = {{1, "Line\tone"}, {2, "two\r\nlines"}};
    TestScreen::Register(20, &a);
    TestScreen::Register(21, &b);
    for (uint32_t i = 0; i < 3; ++i) {
      ParameterEntrySpec spec;
      spec.id = 100 + i;
      spec.descriptionText = i == 2 ? 0xFFFF : i + 1;
      spec.tagId = i == 2 ? 999 : 20 + i;
      spec.group = 1;
      if (i == 1) spec.visibilityConditions = {{21, true}};  // hidden while b is not 0
      Add(spec);
    }
    Build(list, 0x20);
    path = dir.File("params.csv");
  }
  std::string Read() const {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  NumericValue<int> a{12}, b{0};
  FakeList list{{1}};
  // A folder of the test's own: the killed exports leave their unfinished
  // files beside the export, and they go with it.
  Fixtures::TempDir dir;
  std::string path;
};

TEST_F(ParameterListExportTest, WritesTheShownColumnsOfTheVisibleRows) {
  struct Case {
    bool id, description, value, hidden;
    const char* text;
  } cases[] = {
      {true, true, true, false, "ID;Description;Value\n100;Line one;12\n101;two  lines;0\n102;;\n"},
      {false, false, true, false, "Value\n12\n0\n\n"},
      {true, false, false, false, "ID\n100\n101\n102\n"},
      {false, false, false, false, "\n\n\n\n"},
  };
  for (const Case& c : cases) {
    const int64_t written = data->ExportCsv(list, path, ';', c.id, c.description, c.value, true, c.hidden);
    EXPECT_EQ(Read(), c.text);
    EXPECT_EQ(written, int64_t(std::string(c.text).size()));
  }
  // Hidden rows are left out unless asked for.
  b.Set(1);
  data->UpdateVisibility(list.id);
  data->ExportCsv(list, path, ';', true, false, false, false, false);
  EXPECT_EQ(Read(), "100\n102\n");
  data->ExportCsv(list, path, ';', true, false, false, false, true);
  EXPECT_EQ(Read(), "100\n101\n102\n");
}

// An export over an older one, killed at any moment, leaves the old export
// or the new one, whole.
TEST_F(ParameterListExportTest, AnExportKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
  const std::string versions[2] = {"ID;Description;Value\n100;Line one;12\n101;two  lines;0\n102;;\n",
                                   "ID,Description,Value\n100,Line one,12\n101,two  lines,0\n102,,\n"};
  ASSERT_EQ(data->ExportCsv(list, path, ';', true, true, true, true, false), int64_t(versions[0].size()));
  ASSERT_TRUE(TestSupport::KillAtRandom(
      25,
      [&](int) {
        static unsigned exports = 0;
        data->ExportCsv(list, path, ++exports % 2 ? ',' : ';', true, true, true, true, false);
      },
      [&](int round) {
        const std::string text = Read();
        EXPECT_TRUE(text == versions[0] || text == versions[1]) << round << ": " << text;
      },
      5000));
  // The next export of the same file leaves nothing of the killed ones.
  ASSERT_EQ(data->ExportCsv(list, path, ';', true, true, true, true, false), int64_t(versions[0].size()));
  EXPECT_EQ(std::vector<std::string>(), TestSupport::LeftBeside(path));
}

TEST_F(ParameterListExportTest, AFileThatCannotBeWrittenIsNeverReportedWritten) {
  EXPECT_EQ(data->ExportCsv(list, ::testing::TempDir() + "no-such-dir/x.csv", ';', true, true, true, true, false),
            ParameterListData::kNotOpened);
  if (std::FILE* full = std::fopen("/dev/full", "wb")) {
    std::fclose(full);
    EXPECT_EQ(data->ExportCsv(list, "/dev/full", ';', true, true, true, true, false), ParameterListData::kWriteFailed);
  }
}

}  // namespace
