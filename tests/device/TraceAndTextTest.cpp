#include <sys/mman.h>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/TextConversions.h"
#include "device/Trace.h"
#include "platform/logger/Filter.h"
#include "platform/logger/OutputPolicy.h"
#include "utility/Log.h"

namespace {

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KPN::Utility::Trace::Reset();
    kq::Logger::Filter::ClearWhiteListFilters();
    kq::Logger::OutputPolicy::Dynamic::SetSink([this](const std::string& line) { lines.push_back(line); });
    KPN::Utility::LogLine::SetReportingLevel(kq::Logger::Log::Info);
  }
  void TearDown() override {
    kq::Logger::OutputPolicy::Dynamic::Close();
    kq::Logger::Filter::ClearWhiteListFilters();
    KPN::Utility::Trace::Reset();
  }
  // The message part of a line: what follows "[Trace]: ".
  std::string Message(size_t i) const {
    const std::string& l = lines.at(i);
    return l.substr(l.find("[Trace]: ") + 9);
  }
  std::vector<std::string> lines;
};

TEST_F(TraceTest, NothingBeforeInitAndNestedSpans) {
  KPN::Utility::Trace::Write("early");
  EXPECT_TRUE(lines.empty());
  KPN::Utility::Trace::Init();
  KPN::Utility::Trace::StartTimer();
  KPN::Utility::Trace::StartTimer();
  KPN::Utility::Trace::Write("A");
  KPN::Utility::Trace::Write("B");
  KPN::Utility::Trace::Write("C");
  ASSERT_EQ(lines.size(), 3u);
  const std::regex twoTimes("^\\[\\d+\\] \\[\\d+\\] [AB]\n$"), oneTime("^\\[\\d+\\] C\n$");
  EXPECT_TRUE(std::regex_match(Message(0), twoTimes)) << Message(0);
  EXPECT_TRUE(std::regex_match(Message(1), twoTimes)) << Message(1);
  EXPECT_TRUE(std::regex_match(Message(2), oneTime)) << Message(2);
}

TEST_F(TraceTest, ASuppressedLineStillClosesItsSpan) {
  KPN::Utility::Trace::Init();
  kq::Logger::Filter::AddWhiteListFilter("Other");
  KPN::Utility::Trace::StartTimer();
  KPN::Utility::Trace::Write("hidden");
  kq::Logger::Filter::ClearWhiteListFilters();
  KPN::Utility::Trace::Write("shown");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(Message(0), std::regex("^\\[\\d+\\] shown\n$"))) << Message(0);
}

TEST_F(TraceTest, MemoryLines) {
  KPN::Utility::Trace::Init();
  KPN::Utility::Trace::StopMemoryTrace("none");
  KPN::Utility::Trace::StartMemoryTrace();
  KPN::Utility::Trace::StopMemoryTrace("load");
  KPN::Utility::Trace::WriteTotalMemory();
  KPN::Utility::Trace::WriteMemoryStatus("Before reading project");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(Message(0).find("] No memory size trace started\n"), std::string::npos);
  EXPECT_NE(Message(1).find("] <load> Memory usage (phys/virt): "), std::string::npos);
  EXPECT_NE(Message(2).find("] Total Memory (phys/virt): "), std::string::npos);
  EXPECT_TRUE(std::regex_search(Message(3), std::regex("<Before reading project> Available Memory \\(phys/virt\\): "
                                                       "\\d+ / \\d+ - \\(\\d+% / \\d+%\\)\n$")))
      << Message(3);
}

// Memory given back during a span is a negative usage, not a count that
// wrapped round (18446744073705254912).
TEST_F(TraceTest, FreedMemoryIsANegativeUsage) {
  KPN::Utility::Trace::Init();
  const size_t size = 256u << 20;
  void* block = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(MAP_FAILED, block);
  KPN::Utility::Trace::StartMemoryTrace();
  ASSERT_EQ(0, ::munmap(block, size));
  KPN::Utility::Trace::StopMemoryTrace("freed");
  ASSERT_EQ(lines.size(), 1u);
  std::smatch found;
  const std::string line = Message(0);
  ASSERT_TRUE(std::regex_search(line, found, std::regex("<freed> Memory usage \\(phys/virt\\): -?\\d+ / (-\\d+)\n$")))
      << line;
  EXPECT_LT(std::stoll(found[1].str()), -200000000LL) << line;
}

// Memory lines that go nowhere still close their time spans; a memory span
// whose start was hidden reports no usage once its lines are shown.
TEST_F(TraceTest, HiddenMemoryLinesKeepTheSpansInStep) {
  KPN::Utility::Trace::Init();
  kq::Logger::Filter::AddWhiteListFilter("Other");
  KPN::Utility::Trace::StartTimer();
  KPN::Utility::Trace::StartTimer();
  KPN::Utility::Trace::WriteMemoryStatus("hidden status");
  KPN::Utility::Trace::StartMemoryTrace();
  KPN::Utility::Trace::StopMemoryTrace("hidden usage");
  KPN::Utility::Trace::StartMemoryTrace();
  kq::Logger::Filter::ClearWhiteListFilters();
  KPN::Utility::Trace::StopMemoryTrace("shown usage");
  KPN::Utility::Trace::Write("after");
  ASSERT_EQ(lines.size(), 2u);
  // Both spans were closed by the hidden lines: the shown ones carry one time.
  EXPECT_TRUE(
      std::regex_match(Message(0), std::regex("^\\[\\d+\\] <shown usage> Memory usage \\(phys/virt\\): 0 / 0\n$")))
      << Message(0);
  EXPECT_TRUE(std::regex_match(Message(1), std::regex("^\\[\\d+\\] after\n$"))) << Message(1);
}

TEST(TextConversions, MasksAndLengths) {
  struct Mask {
    uint32_t value;
    std::string mask, out;
  } masks[] = {
      {123, "##-##", "01-23"}, {12345, "###", "345"}, {7, "No.###", "No.007"}, {0, "###", "000"}, {42, "", ""}};
  for (const Mask& m : masks) EXPECT_EQ(KPN::Utility::FormatNumberWithMask(m.value, m.mask), m.out) << m.mask;
  const std::string word = "M\xC3\xBCnz\xC3\xA9";  // five letters, seven bytes
  EXPECT_EQ(KPN::Utility::GetEncodedLength(word, 0), 7);
  EXPECT_EQ(KPN::Utility::GetEncodedLength(word, 1), 5);
  EXPECT_EQ(KPN::Utility::GetEncodedLength(word, 2), 5);
  EXPECT_EQ(KPN::Utility::GetEncodedLength(word, 3), 5);
  EXPECT_EQ(KPN::Utility::GetEncodedLength(word, 15), -1);
  EXPECT_EQ(KPN::Utility::TruncateUtf8(word, 2), "M\xC3\xBC");
  EXPECT_EQ(KPN::Utility::TruncateUtf8(std::string("ab\0cd", 5), 4), "ab");
  EXPECT_EQ(KPN::Utility::ToStdString(KPN::Utility::ToEcString(word)), word);
}

TEST(TextConversions, PendingCallbacksRunInOrderIncludingLateOnes) {
  KPN::Utility::PendingCallbackQueue queue;
  std::vector<int> ran;
  queue.push_back([&] {
    ran.push_back(1);
    queue.push_back([&] { ran.push_back(3); });
  });
  queue.push_back(boost::function<void()>());
  queue.push_back([&] { ran.push_back(2); });
  KPN::Utility::RunPendingCallbacks(queue);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(queue.empty());
}

}  // namespace
