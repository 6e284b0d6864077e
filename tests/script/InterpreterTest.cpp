/*
 * Runs short assembled scripts through a Harness and checks the tags they changed, the messages
 * raised and the result of the run. Harness::Run covers a single complete script; tests that need
 * cut-off code or a command budget call Load themselves and then RunEventScript. A run can raise a
 * message and still return true, so the two are checked separately.
 */
#include "tests/script/ScriptTestSupport.h"

namespace ScriptTest {
namespace {

TEST(ScriptInterpreter, StopOnlyRunsOnceAndInsideTheRunBracket) {
  Harness h;
  EXPECT_TRUE(h.Run({{"", "stop", {}}}));
  EXPECT_TRUE(h.ScriptErrors().empty());
  EXPECT_EQ(0, h.env.runDepth);
  EXPECT_EQ((std::vector<std::string>{"begin", "end"}), h.access.log);
}

TEST(ScriptInterpreter, UnknownCommandGivesExactlyOneMessage) {
  Harness h;
  h.AddTag<int16_t>(1, 0);
  // The bad command ends the run, so the inc after it never touches tag 1, yet the result is true.
  // The padded name " mixer " is reported as "MIXER".
  EXPECT_TRUE(h.Run({{"", "cmd", {U8(2), U8(200)}}, {"", "inc", {Tag(1)}}, {"", "stop", {}}}, " mixer "));
  ASSERT_EQ(1u, h.ScriptErrors().size());
  EXPECT_NE(std::string::npos, h.ScriptErrors()[0].find("MIXER (Command < ?? >  Group < Tag >  - Command: 200)"))
      << h.ScriptErrors()[0];
  EXPECT_EQ(0, h.Get(1)->AsInt64());
}

TEST(ScriptInterpreter, UnknownGroupsEndTheRunWithFalse) {
  struct Case {
    uint8_t group;
    const char* text;
  };
  // Unlike the unknown command in group 2, these make the run return false. Group 4 is still named
  // in the message, while 8 and 255 add no group name.
  for (const Case& c : {Case{4, "X (Group < ?? >  Group < Time >  - Command: 7)"},
                        Case{8, "X (Group < ?? >  - Command: 7)"}, Case{255, "X (Group < ?? >  - Command: 7)"}}) {
    Harness h;
    EXPECT_FALSE(h.Run({{"", "cmd", {U8(c.group), U8(7)}}, {"", "stop", {}}}, "x"));
    ASSERT_EQ(1u, h.ScriptErrors().size());
    EXPECT_NE(std::string::npos, h.ScriptErrors()[0].find(c.text)) << h.ScriptErrors()[0];
  }
}

// Code that ends without a stop, or in the middle of a command's operands,
// ends the run with one message and reads nothing beyond the code.
TEST(ScriptInterpreter, TruncatedCodeEndsTheRunCleanly) {
  const std::vector<uint8_t> full = Assemble({{"", "add", {Tag(1), Tag(1), CU(5)}}, {"", "stop", {}}});
  // The closing stop takes the last two bytes, so this is the length of the add alone. From that
  // length on the add is complete and gives 10 + 5 = 15; a shorter cut must leave the tag at 10.
  const std::size_t commandLength = full.size() - 2;
  for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(6), commandLength - 1,
                        commandLength, commandLength + 1}) {
    Harness h;
    h.AddTag<int32_t>(1, 10);
    ScriptSectionWriter scripts;
    scripts.AddScript({"CUT", std::vector<uint8_t>(full.begin(), full.begin() + n), {}, {}, {}});
    ASSERT_TRUE(h.Load(scripts));
    EXPECT_TRUE(h.manager->RunEventScript(0, false)) << n;
    ASSERT_EQ(1u, h.ScriptErrors().size()) << n;
    EXPECT_NE(std::string::npos, h.ScriptErrors()[0].find("CUT (Command < ?? > ")) << h.ScriptErrors()[0];
    EXPECT_EQ(n >= commandLength ? 15 : 10, h.Get(1)->AsInt64()) << n;
  }
}

TEST(ScriptInterpreter, UnalignedOperandsAreAssembledByteByByte) {
  Harness h;
  h.AddTag<uint64_t>(0x0302, 0);
  EXPECT_TRUE(h.Run({{"", "nop", {}},
                     {"", "cmd", {U8(2), U8(0), U32(0x0302), U8(0), U64(0x1122334455667788ull)}},
                     {"", "stop", {}}}));
  // The bytes of the constant all differ, so a swapped or skipped byte would show up as another
  // number.
  EXPECT_EQ(0x1122334455667788ull, h.Get(0x0302)->AsUInt64());
}

TEST(ScriptInterpreter, JumpsGoForwardAndBackwardFromTheirOperand) {
  Harness h;
  h.AddTag<int32_t>(1, 0);
  // A forward jump over an increment; offset 4 continues right after the operand.
  EXPECT_TRUE(h.Run({{"", "jump", {To("over")}},
                     {"", "inc", {Tag(1)}},
                     {"over", "cmd", {U8(0), U8(2), U32(4)}},
                     {"", "inc", {Tag(1)}},
                     {"", "stop", {}}}));
  EXPECT_EQ(1, h.Get(1)->AsInt64());
}

TEST(ScriptInterpreter, SumsOneToTen) {
  Harness h;
  h.AddTag<int32_t>(1, 0);
  h.AddTag<int32_t>(2, 0);
  h.AddTag<uint8_t>(3, 0);
  std::vector<AsmLine> program = SumOneToTen(1, 2, 3);
  // The program needs its own stop, since running off the end of the code would raise a message.
  program.push_back({"", "stop", {}});
  EXPECT_TRUE(h.Run(program));
  EXPECT_EQ(55, h.Get(1)->AsInt64());
  EXPECT_TRUE(h.ScriptErrors().empty());
}

TEST(ScriptInterpreter, AnEndlessLoopStopsAtTheCommandBudget) {
  Harness h;
  ScriptSectionWriter scripts;
  scripts.AddScript({"LOOP", Assemble({{"self", "jump", {To("self")}}}), {}, {}, {}});
  ASSERT_TRUE(h.Load(scripts));
  // Load builds a new manager, so a budget set before it would be lost.
  h.manager->SetCommandBudget(1000);
  EXPECT_TRUE(h.manager->RunEventScript(0, false));
  ASSERT_EQ(1u, h.ScriptErrors().size());
  EXPECT_NE(std::string::npos, h.ScriptErrors()[0].find("LOOP (Limit < ?? > ")) << h.ScriptErrors()[0];
}

TEST(ScriptInterpreter, TextOperandWithoutTextIsEmpty) {
  Harness h;
  h.AddString(1, "old");
  h.env.texts[5] = "five";
  EXPECT_TRUE(h.Run({{"", "set", {Tag(1), CT(5)}}, {"", "stop", {}}}));
  EXPECT_EQ("five", ValueToString(*h.Get(1)));
  // This Run reloads the script but keeps the tag store, so tag 1 still holds "five" and the empty
  // result proves that the set wrote it.
  EXPECT_TRUE(h.Run({{"", "set", {Tag(1), CT(6)}}, {"", "stop", {}}}));
  EXPECT_EQ("", ValueToString(*h.Get(1)));
}

}  // namespace
}  // namespace ScriptTest
