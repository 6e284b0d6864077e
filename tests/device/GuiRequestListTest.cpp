/*
 * Checks a queue of jobs that any thread may post and that ProcessPending hands to the handler
 * registered for their kind. The fixture's handlers write kind and arguments into ran, so the
 * tests compare what ran and in which order. Add takes kind, flag and two arguments, and a pass
 * runs nothing until the main screen check says yes.
 */
#include <boost/numeric/conversion/cast.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "device/GuiRequestList.h"

using KPN::Utility::GuiRequestList;

namespace {

class GuiRequestListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int kind : {0, 1, 2, 5, 7}) {
      // kind is captured by value because each handler outlives its turn of the loop.
      list.SetHandler(kind, [this, kind](intptr_t a, intptr_t b) {
        ran.push_back({kind, a, b});
        return true;
      });
    }
    list.SetMainScreenCheck([this] { return screenShown; });
  }
  struct Ran {
    int kind;
    intptr_t a, b;
    bool operator==(const Ran& o) const { return kind == o.kind && a == o.a && b == o.b; }
  };
  GuiRequestList list;
  std::vector<Ran> ran;
  bool screenShown = true;
};

}  // namespace

TEST_F(GuiRequestListTest, EqualJobsMergeAndRunOncePerPass) {
  int control = 0;
  const intptr_t address = reinterpret_cast<intptr_t>(&control);  // a full pointer, not cut to 32 bits
  const int first = list.Add(1, 0, address, 0);
  // Same kind and same arguments, so the waiting job's position comes back and nothing is added.
  // The next line differs in the last argument and becomes a job of its own.
  EXPECT_EQ(list.Add(1, 1, address, 0), first);  // the flag is not compared
  EXPECT_NE(list.Add(1, 0, address, 1), first);
  list.ProcessPending();
  EXPECT_EQ(ran, (std::vector<Ran>{{1, address, 0}, {1, address, 1}}));
  list.ProcessPending();
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(GuiRequestListTest, CancelledJobsDoNotRunAndTheOthersKeepTheirOrder) {
  list.Add(0, 0, 1, 0);
  const int second = list.Add(2, 0, 2, 0);
  list.Add(5, 0, 3, 0);
  list.Add(7, 0, 4, 1);
  list.Add(7, 0, 5, 1);
  list.RemoveAt(second);
  // No job has this position, and the call is ignored.
  list.RemoveAt(99);
  EXPECT_TRUE(list.Remove(7, 4, 1));
  // The first Remove took the job, so there is no match left; the similar job with argument 5
  // stays.
  EXPECT_FALSE(list.Remove(7, 4, 1));
  list.ProcessPending();
  EXPECT_EQ(ran, (std::vector<Ran>{{0, 1, 0}, {5, 3, 0}, {7, 5, 1}}));
}

TEST_F(GuiRequestListTest, JobsWaitForTheFirstScreen) {
  screenShown = false;
  list.Add(0, 0, 0, 0);
  list.ProcessPending();
  EXPECT_TRUE(ran.empty());
  screenShown = true;
  // The job was kept, not dropped, by the pass that found no screen.
  list.ProcessPending();
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(GuiRequestListTest, JobPostedByAHandlerRunsInTheNextPass) {
  list.SetHandler(9, [this](intptr_t, intptr_t) {
    // This posts while a pass is running. The new job must neither block on the list nor join the
    // current pass, or a handler that posts again could keep it going forever.
    list.Add(0, 0, 42, 0);
    return true;
  });
  list.Add(9, 0, 0, 1);
  list.ProcessPending();
  EXPECT_TRUE(ran.empty());
  list.ProcessPending();
  EXPECT_EQ(ran, (std::vector<Ran>{{0, 42, 0}}));
}

TEST_F(GuiRequestListTest, FailingHandlerLeavesTheListUsable) {
  list.SetHandler(3, [](intptr_t a, intptr_t) {
    // 300 does not fit the index range and throws inside the handler; the pass has to survive
    // that.
    GuiRequestList::LanguageIndex(a);
    return true;
  });
  list.Add(3, 0, 300, 0);
  list.Add(0, 0, 1, 0);
  list.ProcessPending();
  EXPECT_EQ(ran.size(), 1u);  // the job after the failing one still ran
  // Another thread can post at once: the list is not left locked.
  std::thread poster([this] { list.Add(1, 0, 7, 0); });
  // If the pass had left the list locked, the poster would wait and this join would hang. A
  // separate thread is used because a recursive lock would let this one in again.
  poster.join();
  EXPECT_EQ(list.GetCount(), 1u);
}

TEST(GuiRequestLanguage, IndexRange) {
  EXPECT_EQ(GuiRequestList::LanguageIndex(0), 0);
  EXPECT_EQ(GuiRequestList::LanguageIndex(255), 255);
  EXPECT_THROW(GuiRequestList::LanguageIndex(-1), boost::numeric::negative_overflow);
  // Values outside 0 to 255 throw rather than wrap; a cut to 8 bits would turn 256 into 0.
  EXPECT_THROW(GuiRequestList::LanguageIndex(256), boost::numeric::positive_overflow);
}
