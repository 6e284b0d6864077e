#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/ThreadUtilities.h"
#include "platform/logger/OutputPolicy.h"
#include "utility/Log.h"

TEST(ThreadUtilities, CountsAndReportsOtherThreadsWithoutKillingThem) {
  std::vector<std::string> lines;
  kq::Logger::OutputPolicy::Dynamic::SetSink([&](const std::string& l) { lines.push_back(l); });
  KPN::Utility::LogLine::SetReportingLevel(kq::Logger::Log::Debug);
  const int before = KPN::Utility::GetOwnThreadCount();
  ASSERT_GE(before, 1);
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  EXPECT_EQ(KPN::Utility::GetOwnThreadCount(), before + 1);
  const int reported = KPN::Utility::TerminateOtherThreads();
  EXPECT_GE(reported, 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Failed to terminate thread: id="), std::string::npos);
  EXPECT_FALSE(KPN::Utility::TerminateThreadById(0));
  stop = true;
  worker.join();  // still alive and joinable: nothing was killed
  kq::Logger::OutputPolicy::Dynamic::Close();
}
