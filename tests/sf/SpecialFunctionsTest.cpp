/*
 * Exercises a table of numbered functions from both of its entrances: Execute, for a named caller,
 * and ExecuteFromPlc, which also carries a completion. Recorders stand in for the real functions
 * and append to vectors, so a test reads from their sizes which function ran and with what. Caller
 * masks given at construction decide who gets through, and system messages are captured to tell a
 * silent refusal from a reported one. The trace tests read the log lines that the same calls
 * leave, and the last tests cover the parameter type by itself, in memory and as bytes.
 */
#include "tests/sf/SfTestSupport.h"

#include "platform/logger/Filter.h"
#include "platform/logger/OutputPolicy.h"
#include "utility/Log.h"

#include <gtest/gtest.h>

namespace {

using SF::Caller;
using SfTest::Call;
using SfTest::Recorder;

// Kind 9 built from a number keeps the low 16 bits (see KindsAndOperands), so arguments here stay
// below 65536.
SF::Param P(unsigned n) { return SF::Param(9, n); }

class TableTest : public ::testing::Test {
 protected:
  // Install clears earlier observers first, so the recorded texts belong to the current test
  // alone.
  void SetUp() override { messages = SfTest::Messages::Install(); }
  void TearDown() override { SystemMessage::ClearObservers(); }
  boost::shared_ptr<SfTest::Messages> messages;
  // Recorders hold a pointer to this vector. The tables are locals of the test bodies and are gone
  // before it is.
  std::vector<Call> calls;
};

TEST_F(TableTest, CallerMaskRules) {
  struct Case {
    std::uint16_t id;
    Caller caller;
    bool runs;
  };
  // 0x0020 may run from screens and scripts, 0x0030 from the PLC only;
  // 0x0040 has no mask; the 0xFFxx ids need none.
  const SF::CallerMasks masks = {{0x0020, 0x03}, {0x0030, 0x04}, {0xFF00, 0x00}};
  // The two 0xFFxx ids differ for the PLC: 0xFF00 has an entry of zero, which shuts the PLC out
  // though a screen still runs it, while 0xFFFE has no entry and runs for the PLC too.
  const Case cases[] = {
      {0x0020, Caller::Screen, true}, {0x0020, Caller::Script, true},  {0x0020, Caller::Plc, false},
      {0x0030, Caller::Plc, true},    {0x0030, Caller::Screen, false}, {0x0040, Caller::Screen, false},
      {0xFF00, Caller::Plc, false},   {0xFF00, Caller::Screen, true},  {0xFFFE, Caller::Plc, true},
      {0xFFFE, Caller::Script, true},
  };
  SF::SpecialFunctions table(masks);
  for (std::uint16_t id : {0x0020, 0x0030, 0x0040, 0xFF00, 0xFFFE}) table.Register(id, Recorder{&calls});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << " caller " << int(c.caller));
    // The table and its recorders serve all cases, so the count must restart for each one.
    calls.clear();
    EXPECT_EQ(c.runs, table.Execute(c.id, P(1), P(2), nullptr, c.caller, 7));
    EXPECT_EQ(c.runs ? 1u : 0u, calls.size());
  }
  // All five ids are registered, so the refusals above come from the masks, and those raise no
  // message.
  EXPECT_TRUE(messages->texts.empty());

  // Without any mask only the 0xFFxx ids run.
  SF::SpecialFunctions unmasked{SF::CallerMasks()};
  unmasked.Register(0x0020, Recorder{&calls});
  unmasked.Register(0xFFFE, Recorder{&calls});
  EXPECT_FALSE(unmasked.Execute(0x0020, P(0), P(0), nullptr, Caller::Screen, 0));
  EXPECT_TRUE(unmasked.Execute(0xFFFE, P(0), P(0), nullptr, Caller::Screen, 0));
}

TEST_F(TableTest, ScreenCallersGetMinusOneAndTheFirstRegistrationWins) {
  SF::SpecialFunctions table(SF::CallerMasks{{0x0020, 0x07}});
  std::vector<Call> second;
  // The first recorder answers false, which keeps its answer apart from the true that Execute
  // returns for having run it.
  table.Register(0x0020, Recorder{&calls, false});
  table.Register(0x0020, Recorder{&second});
  // Execute answers that the function ran, not what it answered.
  EXPECT_TRUE(table.Execute(0x0020, P(5), P(0), nullptr, Caller::Screen, 33));
  EXPECT_TRUE(table.Execute(0x0020, P(5), P(0), nullptr, Caller::Script, 33));
  ASSERT_EQ(2u, calls.size());
  EXPECT_TRUE(second.empty());
  // Both calls passed 33: the screen's value is replaced by -1, the script's arrives unchanged.
  EXPECT_EQ(-1, calls[0].value);
  EXPECT_EQ(33, calls[1].value);
  EXPECT_EQ(Caller::Script, calls[1].caller);
}

TEST_F(TableTest, UnknownIdsAreReportedInLowerCaseHex) {
  SF::SpecialFunctions table(SF::CallerMasks{{0x00ff, 0x07}});
  // Neither id is registered. 0x00ff has a mask that admits every caller and 0xABCD has none, yet
  // both are reported, so the message depends on registration and not on the mask.
  for (std::uint16_t id : {0x00ff, 0xABCD}) EXPECT_FALSE(table.Execute(id, P(0), P(0), nullptr, Caller::Screen, 0));
  ASSERT_EQ(2u, messages->texts.size());
  EXPECT_EQ("The function < 0x00ff > is not supported !", messages->texts[0]);
  EXPECT_EQ("The function < 0xabcd > is not supported !", messages->texts[1]);
}

TEST_F(TableTest, PlcPathRunsThePlcTableFirstAndCompletesOnce) {
  struct Case {
    const char* what;
    bool inPlcTable;
    bool inCommands;
    std::uint8_t mask;
    bool takesOver;
    // Expected counts at the moment ExecuteFromPlc returns, before a completion that was taken
    // over is called.
    std::size_t plcCalls, commandCalls, completions;
    bool result;
  };
  const Case cases[] = {
      {"PLC table wins, no mask needed", true, true, 0x00, false, 1, 0, 1, false},
      {"command table for the PLC caller", false, true, 0x04, false, 0, 1, 1, true},
      {"refused caller still completes", false, true, 0x01, false, 0, 0, 1, false},
      {"unknown id still completes", false, false, 0x04, false, 0, 0, 1, false},
      {"a function that takes it over", true, false, 0x00, true, 1, 0, 0, false},
      {"a command-table function that takes it over", false, true, 0x04, true, 0, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Call> plc, commands;
    SF::Completion kept;
    SF::SpecialFunctions table(SF::CallerMasks{{0x0802, c.mask}});
    // With a keep pointer the recorder moves the completion into kept and leaves the table's one
    // empty, so the table has nothing left to call. The PLC recorder answers false and the command
    // recorder true, which makes the result differ between the two tables.
    if (c.inPlcTable) table.RegisterPlcCommand(0x0802, Recorder{&plc, false, c.takesOver ? &kept : nullptr});
    if (c.inCommands) table.Register(0x0802, Recorder{&commands, true, c.takesOver ? &kept : nullptr});
    int completions = 0;
    EXPECT_EQ(c.result, table.ExecuteFromPlc(0x0802, P(3), P(4), 1, [&completions] { ++completions; }));
    EXPECT_EQ(c.plcCalls, plc.size());
    EXPECT_EQ(c.commandCalls, commands.size());
    EXPECT_EQ(c.completions, std::size_t(completions));
    if (!plc.empty()) {
      EXPECT_EQ(Caller::Plc, plc[0].caller);
    }
    // Set in the take-over cases alone. There the count is 0 after the call and becomes 1 here, so
    // the function that took the completion is the one that finishes the job.
    if (kept) {
      kept();
      EXPECT_EQ(1, completions);
    }
  }
}

TEST_F(TableTest, AnIdOnlyInThePlcTableIsUnknownToExecute) {
  // Mask 0x07 admits every caller, so the refusal below can come only from the id missing in the
  // command table.
  SF::SpecialFunctions table(SF::CallerMasks{{0x0801, 0x07}});
  table.RegisterPlcCommand(0x0801, Recorder{&calls});
  EXPECT_FALSE(table.Execute(0x0801, P(0), P(0), nullptr, Caller::Screen, 0));
  EXPECT_EQ(1u, messages->texts.size());
  // An empty completion is accepted: the function still runs.
  table.ExecuteFromPlc(0x0801, P(0), P(0), 0, SF::Completion());
  EXPECT_EQ(1u, calls.size());
}

class TraceTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    kq::Logger::Filter::ClearWhiteListFilters();
    // The sink captures this fixture, so TearDown closes the output while lines still exists.
    kq::Logger::OutputPolicy::Dynamic::SetSink([this](const std::string& line) { lines.push_back(line); });
    KPN::Utility::LogLine::SetReportingLevel(kq::Logger::Log::Test);
  }
  void TearDown() override {
    kq::Logger::OutputPolicy::Dynamic::Close();
    TableTest::TearDown();
  }
  std::string Message(std::size_t i) const {
    const std::string& l = lines.at(i);
    // 19 is the length of the searched prefix, so what remains is the call text with its newline.
    // The line must contain the prefix.
    return l.substr(l.find("[SpecialFunction]: ") + 19);
  }
  std::vector<std::string> lines;
};

TEST_F(TraceTest, CallsAreTracedWithTheEnterKeyOnlyOutsidePasswords) {
  SF::SpecialFunctions table(SF::CallerMasks{{32, 0x07}, {1196, 0x07}});
  table.Register(32, Recorder{&calls});
  table.Register(1196, Recorder{&calls});
  bool secret = false;
  // The check captures secret by reference and is asked again at each call: setting the flag later
  // changes the third trace without another registration.
  table.SetSecretEntryCheck([&secret] { return secret; });
  table.Execute(32, P(9), P(0), nullptr, Caller::Screen, 0);
  table.Execute(1196, P(65), P(0), nullptr, Caller::Screen, 0);
  secret = true;
  table.Execute(1196, P(65), P(0), nullptr, Caller::Screen, 0);
  ASSERT_EQ(3u, lines.size());
  // The argument 9 of function 32 is left out of the trace even with no secret entry. For 1196 the
  // 65 appears, and disappears once the check answers true.
  EXPECT_EQ("32()\n", Message(0));
  EXPECT_EQ("1196(65)\n", Message(1));
  EXPECT_EQ("1196()\n", Message(2));
}

TEST(ParamTest, KindsAndOperands) {
  // The same kind 9 cuts a number to 16 bits (0x12345 becomes 0x2345) but keeps all 32 when built
  // from four bytes, lowest byte first. Empty bytes read as 0.
  EXPECT_EQ(0x2345u, SF::Param(9, 0x12345u).GetNumber());
  EXPECT_EQ(0x12345u, SF::Param(25, 0x12345u).GetNumber());
  EXPECT_EQ(0x12345u, SF::Param(9, std::vector<unsigned char>{0x45, 0x23, 0x01, 0x00}).GetNumber());
  EXPECT_EQ(0u, SF::Param(12, std::vector<unsigned char>()).GetNumber());
  float f = 1.5f;
  std::vector<unsigned char> bytes(4);
  std::memcpy(bytes.data(), &f, 4);
  EXPECT_EQ(1.5f, SF::Param(26, bytes).GetFloat());
}

TEST(ParamTest, WireForm) {
  struct Case {
    SF::Param param;
    std::vector<unsigned char> bytes;
  };
  // Layout: four bytes of number, two bytes of text length, both lowest byte first, then the text.
  // In the second row 2, 0 announces the two letters. The kind 25 of the first row is not in the
  // bytes, so the comparison after reading covers number and text.
  const Case cases[] = {
      {SF::Param(25, 7u), {7, 0, 0, 0, 0, 0}},
      {SF::Param(0x01020304u, std::string("ab")), {4, 3, 2, 1, 2, 0, 'a', 'b'}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> out;
    ASSERT_TRUE(SF::WriteWire(c.param, out));
    EXPECT_EQ(c.bytes, out);
    std::size_t at = 0;
    SF::Param back;
    ASSERT_TRUE(SF::ReadWire(out, at, back));
    EXPECT_EQ(c.param.GetNumber(), back.GetNumber());
    EXPECT_EQ(c.param.GetText(), back.GetText());
    // Reading moves the position past the parameter, to where a following one would start.
    EXPECT_EQ(out.size(), at);
    // Cut short anywhere, it is not read.
    out.pop_back();
    // One byte short, the first case lacks half of its length field and the second its last
    // letter.
    at = 0;
    EXPECT_FALSE(SF::ReadWire(out, at, back));
  }
  // A text the length field cannot hold is refused before it is written.
  std::vector<unsigned char> out;
  // The length field has 16 bits, so 65535 is the longest text that fits. A refusal leaves the
  // output untouched.
  EXPECT_FALSE(SF::WriteWire(SF::Param(1, std::string(65536, 'x')), out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(SF::WriteWire(SF::Param(1, std::string(65535, 'x')), out));
}

}  // namespace
