// Graph data arrays over array tags: capacity and series lengths, index 0
// as the last element shown, ranges, refreshes coalesced per 100 ms and
// element types that are refused.
#include "controls/graph/GraphDataArray.h"

#include "platform/guikit/CGUIException.h"
#include "platform/guikit/CGUITimer.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/controls/graph/GraphTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

using namespace KPN::Controls;
using GraphTest::FakeGraph;

namespace {

// Reports a fixed number of points, so a test can show fewer of them than the array holds.
class View : public Trend::GraphViewAbs {
 public:
  explicit View(uint32_t n) : n(n) {}
  uint32_t GetPointCount() const override { return n; }
  uint32_t n;
};

// Time stands still unless a test adds to now, which the kit timer reads as its clock. AddArray
// registers element tags and fills the table, then Make builds the object under test over both.
class GraphDataArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock captures this, so TearDown has to replace it before the fixture goes.
    CGUITimer::Instance().SetClock([this] { return now; });
    arrays.resize(10);
  }
  void TearDown() override {
    CGUITimer::Instance().SetClock(nullptr);
    // Runs while values still owns the element tags, because the fixture's members are destroyed
    // only after TearDown.
    ValueManager::Destroy();
  }

  // Array id with count int elements of the values first, first + 1, ...
  void AddArray(uint32_t id, uint16_t count, int first) {
    // Array 2 gets the tag ids 200, 201 and so on. A count above 100 would run into the ids of the
    // next array.
    arrays[id].firstElementId = int32_t(id * 100);
    arrays[id].count = count;
    for (uint16_t k = 0; k < count; ++k) {
      values.emplace_back(new NumericValue<int>(first + k));
      // Registered by raw pointer. Growing values moves only the unique_ptrs, so the pointers
      // handed out here stay valid.
      TestScreen::Register(id * 100 + k, values.back().get());
    }
  }

  // With mode 3 the X values come out as 0, 1, 2, ... and the start and step set here have no
  // effect. Another mode uses them.
  std::unique_ptr<GraphDataArray> Make(bool xy, std::vector<uint32_t> y, std::vector<uint32_t> x, uint32_t mode = 3) {
    GraphDataArray::XRecord xr;
    xr.mode = mode;
    xr.start = 100;
    xr.step = 5;
    return std::unique_ptr<GraphDataArray>(new GraphDataArray(&screen, arrays, xr, xy, y, x));
  }

  uint32_t now = 0;
  TestScreen screen;
  std::vector<Trend::TagArrayEntry> arrays;
  std::vector<std::unique_ptr<Value>> values;
};

}  // namespace

TEST_F(GraphDataArrayTest, SampleGraphOverTwoArrays) {
  AddArray(1, 10, 0);
  AddArray(2, 6, 50);
  auto data = Make(false, {1, 2}, {});
  EXPECT_EQ(data->GetCapacity(), 10u);
  EXPECT_EQ(data->GetSeriesCount(), 2u);
  EXPECT_EQ(data->GetPeriodMs(), 1);
  Trend::GraphDataSeries* a = data->FindSeries(1, false);
  Trend::GraphDataSeries* b = data->FindSeries(2, false);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetCount(), 10u);
  // Array 2 has six elements but follows one of ten and reports 10. Listed first, as in reversed
  // below, it reports 6.
  EXPECT_EQ(b->GetCount(), 10u);
  EXPECT_EQ(a->GetValue(0), 9.0);  // the last element
  EXPECT_EQ(a->GetValue(9), 0.0);
  EXPECT_EQ(b->GetValue(0), 0.0);  // beyond its six elements
  // Index i reads element 9 - i, so index 4 is element 5, 50 + 5. Index 0 would be element 9,
  // which array 2 lacks, and reads zero.
  EXPECT_EQ(b->GetValue(4), 55.0);
  EXPECT_EQ(data->FindSeries(3, false), nullptr);

  Trend::GraphDataSeries* x = data->GetChannel0Series(false);
  ASSERT_TRUE(x);
  EXPECT_EQ(x->GetValue(9), 0.0);
  EXPECT_EQ(x->GetValue(8), 1.0);
  EXPECT_EQ(x->GetValue(0), 9.0);
  EXPECT_FALSE(x->IsValueSeries());
  EXPECT_FALSE(x->IsTimeSeries());

  // Another X mode takes the record's start and step.
  auto stepped = Make(false, {1}, {}, 0);
  EXPECT_EQ(stepped->GetChannel0Series(false)->GetValue(9), 100.0);
  // Index 0 is the tenth sample: 100 + 9 * 5 = 145.
  EXPECT_EQ(stepped->GetChannel0Series(false)->GetValue(0), 145.0);

  auto reversed = Make(false, {2, 1}, {});
  EXPECT_EQ(reversed->FindSeries(2, false)->GetCount(), 6u);
  EXPECT_EQ(reversed->FindSeries(1, false)->GetCount(), 10u);
}

TEST_F(GraphDataArrayTest, XYCurvesHaveTheirOwnLengths) {
  AddArray(1, 10, 0);
  AddArray(2, 6, 0);
  AddArray(3, 8, 0);
  AddArray(4, 6, 0);
  auto data = Make(true, {1, 2}, {3, 4});
  // Each Y array is paired with the X array at the same position, and the longer one sets the
  // length: 10 and 8 give 10, 6 and 6 give 6.
  EXPECT_EQ(data->GetLengths(), (std::vector<uint32_t>{10, 6}));
  EXPECT_EQ(data->FindSeries(1, false)->GetCount(), 10u);
  EXPECT_EQ(data->FindSeries(2, false)->GetCount(), 6u);
  EXPECT_EQ(data->FindSeries(3, false)->GetCount(), 10u);
  EXPECT_EQ(data->FindSeries(4, false)->GetCount(), 6u);
  EXPECT_EQ(data->GetChannel0Series(false), nullptr);
}

TEST_F(GraphDataArrayTest, ABoundViewShowsItsPoints) {
  AddArray(1, 10, 0);
  auto data = Make(false, {1}, {});
  View view(4);
  data->FindSeries(1, false)->BindView(&view);
  data->GetChannel0Series(false)->BindView(&view);
  // With four points shown, index 0 is element 3 instead of element 9. Index 3 is element 0, and
  // index 4 lies past the view and reads zero.
  EXPECT_EQ(data->FindSeries(1, false)->GetValue(0), 3.0);
  EXPECT_EQ(data->GetChannel0Series(false)->GetValue(0), 3.0);
  EXPECT_EQ(data->GetChannel0Series(false)->GetValue(3), 0.0);
  EXPECT_EQ(data->GetChannel0Series(false)->GetValue(4), 0.0);
}

TEST_F(GraphDataArrayTest, RangesFromTheFirstElement) {
  arrays.resize(10);
  arrays[5].firstElementId = 500;
  arrays[5].count = 1;
  NumericValue<bool> flag(true);
  TestScreen::Register(500, &flag);
  AddArray(1, 3, 0);
  auto data = Make(false, {5, 1}, {});
  double min = 0, max = 0;
  data->FindSeries(5, false)->GetRange1(min, max);
  EXPECT_EQ(min, 0.0);
  EXPECT_EQ(max, 1.0);
  // The range follows the element type, not the contents: ints holding 0 to 2 report the whole int
  // range.
  data->FindSeries(1, false)->GetRange2(min, max);
  EXPECT_EQ(min, double(INT_MIN));
  EXPECT_EQ(max, double(INT_MAX));

  // An array without any element found has no series.
  arrays[6].firstElementId = 600;
  arrays[6].count = 2;
  auto missing = Make(false, {6}, {});
  EXPECT_EQ(missing->FindSeries(6, false), nullptr);
}

TEST_F(GraphDataArrayTest, ElementChangesWithinAPeriodGiveOneRefresh) {
  AddArray(1, 3, 0);
  auto data = Make(false, {1}, {});
  FakeGraph graph;
  data->AttachControl(&graph, false);
  // One pair for each element tag of the array; detaching at the end removes them again.
  EXPECT_EQ(screen.pairs.size(), 3u);
  // The changes fall at 0, 5, ... 45 ms and the loop leaves now at 50, still inside the period.
  // Adding 60 gives 110, past its end.
  for (int i = 0; i < 10; ++i) {
    values[0]->Set(i);
    data->OnTagChanged(values[0]->GetData());
    now += 5;
  }
  EXPECT_TRUE(CGUITimer::Instance().IsRegistered(data.get()));
  CGUITimer::Instance().Process();
  EXPECT_EQ(graph.refreshes, 0);
  now += 60;
  CGUITimer::Instance().Process();
  EXPECT_EQ(graph.refreshes, 1);
  // The timer runs only while a refresh is pending; the next change has to register it again.
  EXPECT_FALSE(CGUITimer::Instance().IsRegistered(data.get()));
  EXPECT_FALSE(data->IsRefreshPending());

  data->DetachControl(&graph, false);
  EXPECT_TRUE(screen.pairs.empty());
}

TEST_F(GraphDataArrayTest, AnUnsupportedElementTypeIsRefused) {
  arrays[7].firstElementId = 700;
  arrays[7].count = 1;
  StringValue text(8, DataModel::StrEncoding::Utf8);
  TestScreen::Register(700, &text);
  try {
    Make(false, {7}, {});
    // Reached only if the constructor accepts the string element and does not throw.
    FAIL() << "made";
  } catch (const CGUIException& e) {
    EXPECT_STREQ(e.what(), "Unsupported array tag value type");
  }
}

TEST_F(GraphDataArrayTest, ANegativeFirstElementNamesNoTags) {
  // Tags 0 and 1 exist; an entry from -1 must not wrap around onto them.
  AddArray(0, 2, 7);
  arrays[5].firstElementId = -1;
  arrays[5].count = 3;
  auto data = Make(false, {5}, {});
  // The capacity comes from the table's count alone, even when no element tag is found.
  EXPECT_EQ(data->GetCapacity(), 3u);
  EXPECT_EQ(data->FindSeries(5, false), nullptr);
}

TEST_F(GraphDataArrayTest, ACountBeyondTheElementTagsReadsZeroForTheMissingOnes) {
  // The table claims the largest count; only two element tags exist.
  AddArray(1, 2, 30);
  arrays[1].count = 0xFFFF;
  auto data = Make(false, {1}, {});
  EXPECT_EQ(data->GetCapacity(), 0xFFFFu);
  Trend::GraphDataSeries* s = data->FindSeries(1, false);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetCount(), 0xFFFFu);
  // Index 65534 is element 65535 - 1 - 65534 = 0. Index 0 would be element 65534, which has no
  // tag, and index 65535 is past the end; both read zero.
  EXPECT_EQ(s->GetValue(0xFFFE), 30.0);  // element 0
  EXPECT_EQ(s->GetValue(0xFFFD), 31.0);
  EXPECT_EQ(s->GetValue(0), 0.0);
  EXPECT_EQ(s->GetValue(0xFFFF), 0.0);
}
