// The helper-program fixture of the multi-process tests (brokers, their
// command-line clients): once a child has ended, every line it printed is
// there to read.
#include "tests/fixtures/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ChildProcess, AnEndedChildHasEveryLineItPrinted) {
  // More than a pipe holds, so that the child can end while much of what
  // it printed is still unread.
  for (int round = 0; round < 5; ++round) {
    TestSupport::ChildProcess child("/usr/bin/seq", {"1", "30000"});
    ASSERT_EQ(0, child.WaitExit(20000));
    const std::vector<std::string> lines = child.Output().Lines();
    ASSERT_EQ(30000u, lines.size()) << "round " << round;
    EXPECT_EQ("30000", lines.back());
  }
}

}  // namespace
