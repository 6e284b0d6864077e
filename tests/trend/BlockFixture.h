#pragma once
// The per-test set-up of the trend tests: a fresh folder, environment and
// message recorder, and the plain manager over them.

#include "tests/trend/TrendTestSupport.h"

#include <gtest/gtest.h>

namespace TrendTest {

// A fresh folder, environment and message recorder per test, and the
// plain manager over them.
class BlockFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir();
    env = std::make_shared<FakeEnvironment>(dir);
    recorder = boost::make_shared<Recorder>();
    SystemMessage::RegisterObserver(recorder);
  }
  void TearDown() override {
    manager.reset();
    SystemMessage::ClearObservers();
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    boost::filesystem::remove_all(dir);
  }
  // The first block of the section, or null when the creation failed; the
  // previous manager (a restart) goes first.
  Trend::GraphBlock* Make(const Fixtures::GraphSectionWriter& section, bool initArchives = false) {
    manager.reset();
    manager.reset(new GraphBlockManager(env, false));
    if (!Create(*manager, section)) return nullptr;
    if (initArchives) manager->InitGraphArchives();
    return manager->GetBlock(0);
  }

  std::string dir;
  std::shared_ptr<FakeEnvironment> env;
  boost::shared_ptr<Recorder> recorder;
  std::unique_ptr<GraphBlockManager> manager;
};

}  // namespace TrendTest
