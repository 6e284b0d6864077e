// Time axis: its formats, zoom limits, the three labels, scrolling to the
// ends of the samples, following the newest sample and the placement of
// its range when it is made.
#include "controls/graph/GraphTimeAxis.h"
#include "controls/graph/GraphTimeFormat.h"

#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tests/controls/foundation/RecordingRenderer.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/controls/graph/GraphTestSupport.h"
#include "trend/ConstDynamic.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

using namespace KPN::Controls;
using namespace GraphTest;

namespace {

// Collects the texts of system messages, so that a test can tell whether a fallback was reported
// and how often.
class Messages : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    texts.push_back(text);
  }
  std::vector<std::string> texts;
};

class GraphTimeAxisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Observers are registered globally and not per fixture. Clearing them here and again in
    // TearDown keeps messages of one test from reaching another test's observer.
    SystemMessage::ClearObservers();
    messages = boost::make_shared<Messages>();
    SystemMessage::RegisterObserver(messages);
  }
  void TearDown() override {
    SystemMessage::ClearObservers();
    ValueManager::Destroy();
  }

  // The axis keeps pointers to the samples and to the period, so the series passed in must outlive
  // it. All axes of a test share one graph and therefore one autoscroll flag.
  std::unique_ptr<GraphTimeAxis> Make(double spanSeconds, FakeSeries* samples, bool kindOne = true,
                                      uint8_t followPercent = 0) {
    GraphAxisSetup s;
    s.graph = &graph;
    s.owner = &screen;
    s.fields.flags = GraphAxisFields::kLabels;
    s.fields.span = spanSeconds;
    s.fields.followPercent = followPercent;
    return std::unique_ptr<GraphTimeAxis>(new GraphTimeAxis(s, &period, samples, "hh:mm:ss", kindOne));
  }

  boost::shared_ptr<Messages> messages;
  FakeGraph graph;
  TestScreen screen;
  Trend::ConstDynamic<Trend::Milliseconds> period = Trend::ConstDynamic<Trend::Milliseconds>::Seconds(1);
};

}  // namespace

TEST_F(GraphTimeAxisTest, ThirteenFormatsAndAFallback) {
  const std::vector<std::string> names = {"hh:mm:ss",
                                          "hh:mm.ss",
                                          "hh:mm",
                                          "DD.MM.YY",
                                          "DD.MM.YY hh:mm",
                                          "DD.MM.YY hh:mm:ss",
                                          "DD.MM.YY hh:mm.ss",
                                          "DD.MM.YYYY",
                                          "DD.MM.YYYY hh:mm",
                                          "DD.MM.YYYY hh:mm:ss",
                                          "DD.MM.YYYY hh:mm.ss",
                                          "YY/MM/DD",
                                          "YY-MM-DD"};
  // The whole list is compared, so the order of the names counts as well.
  EXPECT_EQ(GraphTimeFormatNames(), names);
  for (const std::string& name : names) EXPECT_TRUE(CreateGraphTimeFormatter(name)) << name;
  EXPECT_TRUE(messages->texts.empty());

  const uint64_t t = 13411699200000ull + 3723000ull;  // 01:02:03 on a whole day
  const std::string expected = CreateGraphTimeFormatter("hh:mm:ss")->Format(&t);
  // Names are matched exactly: a trailing space or another case is enough to miss. A miss still
  // gives a usable formatter and reports itself once.
  for (const char* other : {"hh:mm:ss ", "HH:MM:SS", ""}) {
    messages->texts.clear();
    EXPECT_EQ(CreateGraphTimeFormatter(other)->Format(&t), expected) << other;
    ASSERT_EQ(messages->texts.size(), 1u) << other;
    EXPECT_NE(messages->texts[0].find("Graph time format not found. Using hh:mm:ss instead."), std::string::npos);
  }
}

TEST_F(GraphTimeAxisTest, ZoomStaysBetweenFourPeriodsAndTenYears) {
  FakeSeries none;
  auto axis = Make(10, &none);
  EXPECT_EQ(axis->State().rangeMax - axis->State().rangeMin, 10000.0);
  // A quarter of 10000 ms would be 2500, which is below four periods of 1000 ms, so the span stops
  // at 4000.
  axis->Zoom(0x4000, 0, 0);  // a quarter
  EXPECT_DOUBLE_EQ(axis->State().rangeMax - axis->State().rangeMin, 4000.0);
  // The factor tells the span reached and not the one asked for: 4000 / 10000 x 65536 = 26214.4,
  // cut to 26214.
  EXPECT_EQ(axis->GetZoomFactor(), 26214);  // 0.4
  axis->Zoom(0x4000, 0, 0);
  EXPECT_DOUBLE_EQ(axis->State().rangeMax - axis->State().rangeMin, 4000.0);

  auto wide = Make(300000000, &none);
  // 300000000 s doubled would be 600000000000 ms, more than the largest span allowed.
  wide->Zoom(2 * 0x10000, 0, 0);
  EXPECT_DOUBLE_EQ(wide->State().rangeMax - wide->State().rangeMin, GraphTimeAxis::kMaxSpanMs);

  // A time axis is never zoomed back by a limit write or a vertical check.
  auto centred = Make(10, &none);
  // The second argument is the point that stays in place, as a fraction of the width. Halving 0 ..
  // 10000 about its middle at 5000 leaves 2500 on either side.
  centred->Zoom(0x8000, 0x8000, 0);
  EXPECT_DOUBLE_EQ(centred->State().rangeMin, 2500.0);
  EXPECT_DOUBLE_EQ(centred->State().rangeMax, 7500.0);
}

TEST_F(GraphTimeAxisTest, AtMostThreeLabels) {
  TestRender::ScopedRecording rec;
  FakeSeries none;
  auto axis = Make(10, &none);
  axis->State().rangeMin = 13411699200000.0;
  axis->State().rangeMax = 13411699210000.0;
  // "hh:mm:ss" is 48 px wide in the recording model.
  struct Case {
    int width;
    size_t labels;
  } cases[] = {{95, 1}, {96, 2}, {143, 2}, {144, 3}};
  // One label is drawn whatever the width. Two need 2 x 48 = 96 px and three need 3 x 48 = 144 px,
  // so a width 1 px short drops a label.
  for (const Case& c : cases) {
    rec.Calls().clear();
    const CGUIRect area(0, 0, c.width * kPx, 10 * kPx);
    axis->DrawLabels(area, area);
    EXPECT_EQ(rec.Calls().size(), c.labels) << c.width;
  }
  auto format = CreateGraphTimeFormatter("hh:mm:ss");
  const uint64_t start = 13411699200000ull, end = start + 10000, middle = start + 5000;
  // The calls are still those of the last case, 144 px wide, because the loop clears them before
  // drawing. The labels are drawn in the order start, end, middle: the end label begins at 144 -
  // 48 = 96 and the middle one at (144 - 48) / 2 = 48.
  EXPECT_EQ(rec.Calls()[0], "text 0,0 \"" + format->Format(&start) + "\" FF000000");
  EXPECT_EQ(rec.Calls()[1], "text 96,0 \"" + format->Format(&end) + "\" FF000000");
  EXPECT_EQ(rec.Calls()[2], "text 48,0 \"" + format->Format(&middle) + "\" FF000000");
}

TEST_F(GraphTimeAxisTest, ScrollToTheEndsOfTheSamples) {
  FakeSeries none;
  auto empty = Make(4, &none);
  // Without samples there is nowhere to scroll to and the range stays, but follow mode is switched
  // on all the same.
  empty->ScrollToNewest();
  EXPECT_EQ(empty->State().rangeMin, 0.0);
  EXPECT_TRUE(graph.autoscroll);

  FakeSeries one({5000});
  auto single = Make(4, &one);
  single->ScrollToNewest();
  // A lone sample becomes the start of the range, with the whole span free after it.
  EXPECT_EQ(single->State().rangeMin, 5000.0);
  EXPECT_EQ(single->State().rangeMax, 9000.0);

  FakeSeries many = FakeSeries::Regular(20000, 1000, 10);  // 20000 .. 11000
  auto axis = Make(4, &many);
  // Returns the time of the oldest sample and turns follow mode off, since a following range would
  // go back to the newest one.
  EXPECT_EQ(axis->ScrollToOldest(true), 11000.0);
  EXPECT_FALSE(graph.autoscroll);
  EXPECT_EQ(axis->State().rangeMax, 15000.0);
  axis->ScrollToNewest();
  EXPECT_TRUE(graph.autoscroll);
  // The range starts one period before the newest sample at 20000 and leaves the rest of the span
  // free for samples to come.
  EXPECT_EQ(axis->State().rangeMin, 19000.0);
}

TEST_F(GraphTimeAxisTest, FollowsTheNewestSample) {
  FakeSeries samples = FakeSeries::Regular(20000, 1000, 10);
  // Kind one: the newest span.
  auto axis = Make(4, &samples);
  EXPECT_EQ(axis->State().rangeMin, 16000.0);
  EXPECT_EQ(axis->State().rangeMax, 20000.0);
  // Otherwise a follow fraction stays free at the end.
  auto ahead = Make(4, &samples, false, 50);
  EXPECT_EQ(ahead->State().rangeMin, 19000.0);

  // The range reaching the newest sample switches follow mode on.
  axis->UpdateFromData();
  EXPECT_TRUE(graph.autoscroll);
  // The series is ordered newest first, so a new sample goes to the front. The axis sees it
  // through its pointer to the series.
  samples.values.insert(samples.values.begin(), 21000.0);
  EXPECT_TRUE(axis->GetScale().Follow());
  EXPECT_EQ(axis->State().rangeMax, 21000.0);
  // 0x10000 is one span, so the end goes from 21000 to 17000. The newest sample is out of view,
  // follow mode ends, and Follow then leaves the range alone.
  axis->Scroll(-0x10000, 0);  // one span back
  EXPECT_FALSE(graph.autoscroll);
  EXPECT_EQ(axis->State().rangeMax, 17000.0);
  EXPECT_FALSE(axis->GetScale().Follow());
}

TEST_F(GraphTimeAxisTest, AScrollBackOfAWholeWidthLeavesTheNewestSampleOnlyWhenAnotherFollows) {
  // The scroll key's 100 % is 100 x 655 / 65536, a little less than the
  // width: the range's start, where the oldest sample sits, stays in view.
  // A lone sample is then still the newest one shown, and following goes
  // on; a second sample a period later lies beyond the range.
  const struct {
    std::vector<double> samples;  // newest first
    bool following;
  } cases[] = {{{5000}, true}, {{6000, 5000}, false}, {{14000, 13000, 12000, 11000, 10000}, false}};
  for (const auto& c : cases) {
    FakeSeries samples(c.samples);
    auto axis = Make(60, &samples);
    // The samples cover less than the span of 60 s, so the range starts at the oldest of them and
    // is partly empty.
    ASSERT_EQ(axis->State().rangeMin, c.samples.back());
    // Set anew for each case, since an earlier one may have left it off.
    graph.autoscroll = true;
    // 65500 / 65536 of 60000 ms is about 59967, so a range of 5000 .. 65000 would end near 5033
    // after the scroll. A sample at 5000 is still before that end and one at 6000 is not.
    axis->Scroll(-100 * 655, 0);
    EXPECT_EQ(graph.autoscroll, c.following) << c.samples.size() << " samples";
    // The range does not stay before the data: it is back at the oldest sample, although follow
    // mode was judged by how far the scroll went.
    EXPECT_EQ(axis->State().rangeMin, c.samples.back()) << c.samples.size() << " samples";
  }
}
