/*
 * Drives the graph blocks of a web process against a runtime running as a second process, over RPC
 * and shared memory. The fixture starts the peer with the same memory prefix and directory that
 * the test's own environment uses; the manager then sends its start and stop requests through the
 * module's client. The STATE lines the peer prints confirm a change over there, while samples and
 * notifications are checked on this side.
 */
#include "../rpc/RpcTestSupport.h"
#include "rpc/Module.h"
#include "tests/trend/TrendTestSupport.h"
#include "utility/WorkQueue.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// The process id keeps the shared memory of simultaneous test runs apart.
std::string Prefix() { return "kaveno-trend2p-" + std::to_string(getpid()) + "-"; }

// Made once, so the peer's arguments, the environment and the clean-up name one directory.
std::string Dir() {
  static const std::string dir = TrendTest::MakeTempDir();
  return dir;
}

class TrendTwoProcessTest : public ::testing::Test {
 protected:
  TrendTwoProcessTest() : peer({Prefix(), Dir()}) {}
  ~TrendTwoProcessTest() override {
    // The manager goes before the module because it was built on the module's client.
    manager.reset();
    module.reset();
    boost::filesystem::remove_all(Dir());
  }
  RpcTest::PeerProcess peer;
  boost::shared_ptr<Q2Q::ModuleKVB> module;
  std::unique_ptr<GraphBlockManagerKVB> manager;
};

TEST_F(TrendTwoProcessTest, WebProcessStartsAndStopsABlockAndReadsTheSamples) {
  auto env = std::make_shared<TrendTest::FakeEnvironment>(Dir());
  env->SetSharedMemoryPrefix(Prefix());
  const std::uint32_t tag = env->AddTag<int>(0);
  const Fixtures::GraphSectionWriter section = TrendTest::TwoBlocks(tag);
  module = boost::make_shared<Q2Q::ModuleKVB>(peer.Port());
  module->GetRpcClient()->Start();
  manager.reset(new GraphBlockManagerKVB(env, module->GetRpcClient()));
  ASSERT_TRUE(TrendTest::Create(*manager, section));
  manager->StartGraphBlocks();
  Trend::GraphBlock* one = manager->FindGraphBlock(1);
  Trend::GraphBlock* two = manager->FindGraphBlock(2);
  EXPECT_FALSE(one->IsRecording());
  TrendTest::CountingControl control;
  one->RegisterGraphControl(&control, false);

  ASSERT_TRUE(manager->StartStopGraphBlock(1, 1, 1));
  EXPECT_TRUE(one->IsRecording());
  EXPECT_TRUE(peer.Output().WaitFor("STATE 1 1"));
  // With -1 the block, which was not recording, starts.
  ASSERT_TRUE(manager->StartStopGraphBlock(2, -1, 1));
  EXPECT_TRUE(peer.Output().WaitFor("STATE 2 1"));
  EXPECT_TRUE(TrendTest::DrainUntil(8000, [&] { return one->GetCount() >= 5 && two->GetCount() >= 3; }));

  // Each sample reached this process as one notification.
  const int notified = control.newData;
  EXPECT_GE(notified, 3);
  EXPECT_LE(std::uint32_t(notified), one->GetCount());

  for (Trend::GraphBlock* b : {one, two}) {
    const std::uint64_t period = b->GetId() * 1000ull;
    const Trend::GraphDataSeries* times = b->GetTimeStampSeries(false);
    // The first sample lies at the start; the grid follows from there.
    for (std::uint32_t i = 0; i + 2 < b->GetCount(); ++i) {
      // Index 0 is the newest sample. With a count of five, i runs from 0 to 2, so the oldest
      // sample, at index 4, is left out of the comparison.
      EXPECT_EQ(0, std::uint64_t(times->GetValue(i)) % 1000);
      EXPECT_EQ(double(period), times->GetValue(i) - times->GetValue(i + 1)) << "block " << b->GetId();
    }
    // The tag changes all the time in the runtime: the values move.
    EXPECT_LT(b->GetLiveSeries()[0]->GetValue(1), b->GetLiveSeries()[0]->GetValue(0));
  }

  ASSERT_TRUE(manager->StartStopGraphBlock(1, 0, 1));
  EXPECT_FALSE(one->IsRecording());
  EXPECT_TRUE(peer.Output().WaitFor("STATE 1 0"));

  // A malformed request does not end the runtime's service.
  std::uint8_t state = 9;
  // The state starts as 9, so the 1 must come from the reply.
  EXPECT_EQ(1, manager->GetClient()->RequestGraphBlockState(2, state));
  EXPECT_EQ(1, state);
  // Neither process has a block 77: the request still succeeds and reports state 0.
  EXPECT_EQ(1, manager->GetClient()->RequestGraphBlockState(77, state));
  EXPECT_EQ(0, state);
}

}  // namespace
