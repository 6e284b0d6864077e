#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "app/core/Module.h"
#include "utility/WorkQueue.h"

TEST(CoreModule, TheLastHolderEndsTheWorkQueueWithoutRunningItsItems) {
  int ran = 0;
  auto module = boost::make_shared<KPN::Core::Module>();
  auto second = module;
  KPN::Utility::WorkQueue::Instance().Post([&] { ++ran; });
  module.reset();
  second.reset();
  // A fresh queue is made on next use; the old item is gone.
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(ran, 0);
  KPN::Utility::WorkQueue::Instance().Post([&] { ++ran; });
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(ran, 1);
  KPN::Utility::WorkQueue::Destroy();
}
