/*
 * Checks which log statements reach the output and that rejected ones format no part of their
 * message. The fixture puts a sink in place that collects finished lines, and FormatProbe counts
 * how often it is streamed. A test compares the two after each KPN_LOG statement. Level, white
 * list and sink are state outside the fixture, so they are set before and put back after each
 * test.
 */
#include "utility/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kq::Logger::Log::Level_t;
namespace Log = kq::Logger::Log;

namespace {

// Counts how often a message part is formatted.
struct FormatProbe {
  int* count;
};
std::ostream& operator<<(std::ostream& os, const FormatProbe& probe) {
  ++*probe.count;
  return os << "probe";
}

class LogStatement : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink keeps a pointer to this fixture, so TearDown has to close the output before lines
    // is destroyed.
    kq::Logger::OutputPolicy::Dynamic::SetSink([this](const std::string& line) { lines.push_back(line); });
    KPN::Utility::LogLine::SetReportingLevel(Log::Info);
  }
  void TearDown() override {
    kq::Logger::OutputPolicy::Dynamic::Close();
    kq::Logger::Filter::ClearWhiteListFilters();
    KPN::Utility::LogLine::SetReportingLevel(Log::Info);
  }
  // Cuts the leading bracketed part. The first "] " ends it, since the bracket after the channel
  // name is followed by a colon.
  static std::string Message(const std::string& line) { return line.substr(line.find("] ") + 2); }

  std::vector<std::string> lines;
  int formatted = 0;
};

TEST_F(LogStatement, ChecksDecideWhetherAnythingIsFormatted) {
  struct Case {
    const char* name;
    Level_t level;
    const char* channel;
    const char* whiteList;
    bool written;
  } cases[] = {
      {"debug below info", Log::Debug, "Screen", nullptr, false},
      {"error passes", Log::Error, "Screen", nullptr, true},
      {"info at info", Log::Info, "Screen", nullptr, true},
      {"test above info", Log::Test, "Screen", nullptr, false},
      {"white-listed channel", Log::Error, "Alarm", "Alarm", true},
      {"channel not white-listed", Log::Error, "Screen", "Alarm", false},
  };
  for (const Case& c : cases) {
    lines.clear();
    formatted = 0;
    // The list outlives a loop pass, so the filter of one row would otherwise decide the next.
    kq::Logger::Filter::ClearWhiteListFilters();
    if (c.whiteList) kq::Logger::Filter::AddWhiteListFilter(c.whiteList);
    KPN_LOG(c.level, c.channel) << FormatProbe{&formatted} << "\n";
    EXPECT_EQ(c.written ? 1 : 0, formatted) << c.name;
    EXPECT_EQ(c.written ? 1u : 0u, lines.size()) << c.name;
  }
}

TEST_F(LogStatement, ClosedOutputFormatsNothing) {
  kq::Logger::OutputPolicy::Dynamic::Close();
  KPN::Utility::LogLine::SetReportingLevel(Log::Debug4);
  // An error passes at the Info level already, so the closed output is what stops this statement.
  KPN_LOG(Log::Error, "System") << FormatProbe{&formatted};
  EXPECT_EQ(0, formatted);
  EXPECT_FALSE(KPN::Utility::IsLogOutputOpen());
}

TEST_F(LogStatement, LineLayoutWithoutAddedLineEnd) {
  KPN_LOG(Log::Warning, std::string("Recipe")) << "value=" << 42;
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Warning[Recipe]: value=42", Message(lines[0]));
  EXPECT_EQ('[', lines[0][0]);
}

TEST_F(LogStatement, BindsCorrectlyInsideIfElse) {
  bool elseTaken = false;
  // Without braces the macro has to form one statement, or the else would fail to compile or pair
  // with an if inside it.
  if (lines.empty())
    KPN_LOG(Log::Error, "Trace") << "then\n";
  else
    elseTaken = true;
  EXPECT_FALSE(elseTaken);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Error[Trace]: then\n", Message(lines[0]));
}

}  // namespace
