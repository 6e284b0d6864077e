#include "platform/logger/Filter.h"
#include "platform/logger/Level.h"
#include "platform/logger/Logger.h"
#include "platform/logger/OutputPolicy.h"
#include "platform/logger/StopWatch.h"
#include "platform/logger/TimeFormatPolicy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kq::Logger;

namespace {

class LoggerModule : public ::testing::Test {
 protected:
  void TearDown() override {
    OutputPolicy::Dynamic::Close();
    Filter::ClearWhiteListFilters();
  }
};

TEST_F(LoggerModule, LevelTextsRoundTrip) {
  const char* names[] = {"Error", "Warning", "Info", "Test", "Debug", "Debug1", "Debug2", "Debug3", "Debug4"};
  for (int i = 0; i <= 8; ++i) {
    EXPECT_EQ(names[i], LevelToString(static_cast<Log::Level_t>(i)));
    Log::Level_t level = Log::Error;
    ASSERT_TRUE(LevelFromString(names[i], level));
    EXPECT_EQ(i, static_cast<int>(level));
  }
  Log::Level_t level = Log::Info;
  EXPECT_TRUE(LevelFromString("debug2", level));
  EXPECT_EQ(Log::Debug2, level);
  EXPECT_FALSE(LevelFromString("Verbose", level));
  EXPECT_EQ("Level42", LevelToString(static_cast<Log::Level_t>(42)));
}

TEST_F(LoggerModule, EmptyWhiteListPassesEveryChannel) {
  EXPECT_TRUE(Filter::HasWhiteListFilter("Screen"));
  EXPECT_TRUE(Filter::HasWhiteListFilter(""));
  Filter::AddWhiteListFilter("Screen");
  Filter::AddWhiteListFilter("Alarm");
  EXPECT_TRUE(Filter::HasWhiteListFilter("Screen"));
  EXPECT_TRUE(Filter::HasWhiteListFilter("Alarm"));
  EXPECT_FALSE(Filter::HasWhiteListFilter("screen"));
  EXPECT_FALSE(Filter::HasWhiteListFilter("Recipe"));
  EXPECT_FALSE(Filter::HasWhiteListFilter(nullptr));
  Filter::ClearWhiteListFilters();
  EXPECT_TRUE(Filter::HasWhiteListFilter("Recipe"));
}

TEST_F(LoggerModule, TimestampRoundsToWholeMilliseconds) {
  struct Case {
    double ms;
    const char* text;
  } cases[] = {{1234.6, "[1235] "}, {1234.4, "[1234] "}, {0.0, "[0] "}, {-1.0, "[-1] "}, {99999.5001, "[100000] "}};
  for (const Case& c : cases) EXPECT_EQ(c.text, TimeFormatPolicy::HighResTicks::Format(c.ms)) << c.ms;
}

TEST_F(LoggerModule, StopWatchWithoutFrequencyReportsMinusOne) {
  kq::Logger::StopWatch watch(0, 0);
  EXPECT_EQ(-1.0, watch.GetElapsedMs());
  kq::Logger::StopWatch running;
  EXPECT_GE(running.GetElapsedMs(), 0.0);
  running.Stop();
  EXPECT_GE(running.GetAccumulated(), 0u);
  EXPECT_EQ(running.GetCurrent() - running.GetStart(), running.GetAccumulated());
}

TEST_F(LoggerModule, LineLayoutAndSingleOutput) {
  std::vector<std::string> lines;
  OutputPolicy::Dynamic::SetSink([&](const std::string& line) { lines.push_back(line); });
  {
    Logger<OutputPolicy::Dynamic, TimeFormatPolicy::HighResTicks> line;
    line.Get(Log::Debug, "Touchscreen") << "GOT A TOUCHOK EVENT!!!\n";
    EXPECT_TRUE(lines.empty());
  }
  ASSERT_EQ(1u, lines.size());
  const std::string& text = lines[0];
  ASSERT_EQ('[', text[0]);
  const size_t close = text.find("] ");
  ASSERT_NE(std::string::npos, close);
  for (size_t i = 1; i < close; ++i) EXPECT_TRUE(isdigit(static_cast<unsigned char>(text[i]))) << text;
  EXPECT_EQ("Debug[Touchscreen]: GOT A TOUCHOK EVENT!!!\n", text.substr(close + 2));
}

TEST_F(LoggerModule, FileOutputAppendsAndCloses) {
  char dir[] = "/tmp/loggertestXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  const std::string path = std::string(dir) + "/log.txt";
  ASSERT_TRUE(OutputPolicy::Dynamic::Set(path));
  EXPECT_TRUE(OutputPolicy::Dynamic::IsOpen());
  OutputPolicy::Dynamic::Output("one\n");
  OutputPolicy::Dynamic::Output("two");
  OutputPolicy::Dynamic::Close();
  EXPECT_FALSE(OutputPolicy::Dynamic::IsOpen());
  OutputPolicy::Dynamic::Output("lost\n");
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ("one\ntwo", content.str());
  EXPECT_FALSE(OutputPolicy::Dynamic::Set(std::string(dir) + "/missing/log.txt"));
  EXPECT_FALSE(OutputPolicy::Dynamic::IsOpen());
  unlink(path.c_str());
  rmdir(dir);
}

}  // namespace
