/*
 * Runs short scripts of labelled commands against a prepared environment and checks what each
 * group of commands leaves behind. A test first fills a Harness with numbered tags and with the
 * answers its environment is to give, then passes the script to Run. Effects are read back from
 * the tag values, the calls and conditions recorded by the environment, and the script errors. Run
 * also returns true when a command was refused, so the tests for refusals look at the errors as
 * well. Tag 999 is not added by the tests and stands for a missing tag.
 */
#include "tests/script/ScriptTestSupport.h"

#include "utility/ClockTime.h"

namespace ScriptTest {
namespace {

TEST(StandardGroup, ScreensPopupsAndSlideIns) {
  Harness h;
  // Only these two screen ids are known. Tag 1 holds 7, which is one of them, and tag 2 holds
  // 4711, which is not.
  h.env.screens = {3, 7};
  h.AddTag<uint32_t>(1, 7);
  h.AddTag<uint32_t>(2, 4711);
  EXPECT_TRUE(h.Run({{"", "screen", {U16(3), U8(2)}},
                     {"", "slidein", {U16(5), U8(2), U8(0), U8(1)}},
                     {"", "slideclose", {}},
                     {"", "popup", {U16(6), U8(9), U16(10), U8(9), U16(20), U8(1), U8(0), U8(3)}},
                     {"", "popclose", {}},
                     {"", "popcloseall", {}},
                     {"", "screenbytag", {U32(1), U8(1)}},
                     {"", "screenbytag", {U32(2), U8(1)}},
                     {"", "screenbytag", {U32(999), U8(1)}},
                     {"", "cmd", {U8(1), U8(1)}},
                     {"", "cmd", {U8(1), U8(2)}},
                     {"", "cmd", {U8(1), U8(53)}},
                     {"", "cmd", {U8(1), U8(54)}},
                     {"", "errorrefresh", {}},
                     {"", "stop", {}}}));
  // The list ends with the change asked for through tag 1. The requests through tag 2 and the
  // missing tag 999 leave no call, and only the first of these is reported.
  EXPECT_EQ((std::vector<std::string>{"screen 3 2", "slide 5 2 1 1", "slideclose", "popup 6 10 20 101", "popclose",
                                      "popcloseall", "screen 7 1"}),
            h.env.calls);
  // The unknown id from a tag is reported once; the script goes on.
  std::vector<std::string> failures;
  for (const Message& m : h.log->seen)
    if (m.id == 16) failures.push_back(m.text);
  ASSERT_EQ(1u, failures.size());
  EXPECT_NE(std::string::npos, failures[0].find("ScreenChangeVar")) << failures[0];
  EXPECT_NE(std::string::npos, failures[0].find("Invalid screen id 4711")) << failures[0];
  EXPECT_EQ((std::vector<std::string>{"begin", "readtag", "readtag", "refresh 0", "refresh 1", "end"}), h.access.log);
}

TEST(StandardGroup, ConditionalSkipJumpsOverTheNextJump) {
  struct Row {
    int64_t condition;
    int64_t expected;
  };
  // Skip passes over the next command when its operand is not 0. With 1 or -1 the jump is left out
  // and tag 2 is incremented; with 0 the jump goes to the end and tag 2 stays 0.
  for (const Row& r : {Row{0, 0}, Row{1, 1}, Row{-1, 1}}) {
    Harness h;
    h.AddTag<int16_t>(1, int16_t(r.condition));
    h.AddTag<int16_t>(2, 0);
    EXPECT_TRUE(h.Run({{"", "skip", {Tag(1)}}, {"", "jump", {To("end")}}, {"", "inc", {Tag(2)}}, {"end", "stop", {}}}));
    EXPECT_EQ(r.expected, h.Get(2)->AsInt64()) << r.condition;
  }
  Harness h;  // a missing tag counts as 0
  h.AddTag<int16_t>(2, 0);
  EXPECT_TRUE(h.Run({{"", "skip", {Tag(999)}}, {"", "jump", {To("end")}}, {"", "inc", {Tag(2)}}, {"end", "stop", {}}}));
  EXPECT_EQ(0, h.Get(2)->AsInt64());
}

TEST(RecipeGroup, CommandsReachTheRecipes) {
  Harness h;
  h.AddTag<int32_t>(1, 4464);
  // The first byte selects the recipe group and the second the command. Command 2 names no record,
  // and the environment receives 65535 in its place. Commands 6 and 7 take the record number from
  // a tag. With the missing tag 999, command 7 does nothing.
  EXPECT_TRUE(h.Run({{"", "cmd", {U8(3), U8(1), U16(4), U16(2)}},
                     {"", "cmd", {U8(3), U8(2), U16(4)}},
                     {"", "cmd", {U8(3), U8(6), U16(4), Tag(1)}},
                     {"", "cmd", {U8(3), U8(3), U16(5), U16(9)}},
                     {"", "cmd", {U8(3), U8(7), U16(5), Tag(1)}},
                     {"", "cmd", {U8(3), U8(7), U16(5), Tag(999)}},
                     {"", "cmd", {U8(3), U8(4), U16(6)}},
                     {"", "cmd", {U8(3), U8(5), U16(7)}},
                     {"", "cmd", {U8(3), U8(0)}},
                     {"", "stop", {}}}));
  EXPECT_EQ((std::vector<std::string>{"load 4 2", "load 4 65535", "load 4 4464", "save 5 9", "save 5 4464",
                                      "savecurrent 6", "loadselected 7"}),
            h.env.calls);
  // The single error belongs to command 0. The missing tag in the save before it is passed over
  // without a report.
  ASSERT_EQ(1u, h.ScriptErrors().size());
  EXPECT_NE(std::string::npos, h.ScriptErrors()[0].find("(Command < ?? >  Group < Recipe >  - Command: 0)"));
}

TEST(SpecFuncGroup, ParametersByKind) {
  Harness h;
  h.env.texts[17] = "seventeen";
  // After the function number and one more byte come two parameters, each with a type byte, a
  // 16-bit length and that many bytes, low byte first. So 0x34, 0x12 gives 4660. Of the five bytes
  // 1 to 5 only the first four count, giving 0x04030201 or 67305985. Type 10 looks up project text
  // 17. A length of 0 gives the number 0 and an empty text.
  EXPECT_TRUE(h.Run(
      {{"", "specfunc", {U16(0x120), U8(3), U8(10), U16(4), Raw({17, 0, 0, 0}), U8(1), U16(0)}},
       {"", "specfunc", {U16(0x121), U8(0), U8(1), U16(2), Raw({0x34, 0x12}), U8(9), U16(5), Raw({1, 2, 3, 4, 5})}},
       {"", "specfunc", {U16(0x1101), U8(0), U8(1), U16(0), U8(1), U16(0)}},
       {"", "stop", {}}}));
  EXPECT_EQ((std::vector<std::string>{"sf 288 10'seventeen' 0'' 3", "sf 289 4660'' 67305985'' 0", "sf 4353 0'' 0'' 0",
                                      "conversion"}),
            h.env.calls);
  EXPECT_TRUE(h.ScriptErrors().empty());
}

TEST(SpecFuncGroup, OverlongParametersAreRefused) {
  Harness h;
  // The length still fits the 16-bit field, whose largest value is 65535, so the refusal comes
  // from a limit on the parameter size and not from a length that wrapped.
  std::vector<uint8_t> big(65486, 0);
  EXPECT_TRUE(h.Run({{"", "specfunc", {U16(1), U8(0), U8(1), U16(65486), Raw(big), U8(1), U16(0)}}, {"", "stop", {}}}));
  EXPECT_TRUE(h.env.calls.empty());
  ASSERT_EQ(1u, h.ScriptErrors().size());
  EXPECT_NE(std::string::npos, h.ScriptErrors()[0].find("Operand < ?? > Group < SpecFunc >"));
}

TEST(PlcTextGroup, TextsIntoTags) {
  Harness h;
  h.AddString(1, "AB");
  h.AddTag<int16_t>(2, 12);
  h.AddString(3, "");
  h.AddString(4, "");
  h.AddString(5, "");
  h.AddTag<uint32_t>(6, 8);
  h.AddTag<int16_t>(7, 0);
  h.env.listTexts[{1, 5}] = "one-five";
  h.env.listTexts[{3, 8}] = "three-eight";
  h.env.texts[40] = "project";
  // Command 2 appends, so "AB" and 12 give "AB12". Command 9 uses the value 8 of tag 6 as the
  // entry number in list 3. Command 13 replaces the text and 14 appends to it, hence the doubled
  // "project". Command 8 finds no entry and leaves tag 3 empty.
  EXPECT_TRUE(h.Run({{"", "cmd", {U8(6), U8(2), Tag(1), Tag(2)}},
                     {"", "cmd", {U8(6), U8(0), Tag(3), U32(5)}},
                     {"", "cmd", {U8(6), U8(9), Tag(4), Tag(6)}},
                     {"", "cmd", {U8(6), U8(13), Tag(5), Text(40)}},
                     {"", "cmd", {U8(6), U8(14), Tag(5), Text(40)}},
                     {"", "cmd", {U8(6), U8(8), Tag(3), Tag(6)}},
                     {"", "cmd", {U8(6), U8(1), Tag(7), Tag(2)}},
                     {"", "cmd", {U8(6), U8(13), Tag(999), Text(40)}},
                     {"", "cmd", {U8(6), U8(1), Tag(5), Tag(999)}},
                     {"", "stop", {}}}));
  EXPECT_EQ("AB12", ValueToString(*h.Get(1)));
  EXPECT_EQ("", ValueToString(*h.Get(3)));  // list 2 has no entry 8
  EXPECT_EQ("three-eight", ValueToString(*h.Get(4)));
  EXPECT_EQ("projectproject", ValueToString(*h.Get(5)));
  EXPECT_EQ(12, h.Get(7)->AsInt64());
  // Two of the commands name the missing tag 999, once as destination and once as source. Neither
  // reports an error, and the missing source leaves the text in tag 5 as it was.
  EXPECT_TRUE(h.ScriptErrors().empty());
}

TEST(PlcTextGroup, DateAndTimePicturesFollowTheUsFormat) {
  // The arguments begin with the second, then minute and hour, so this is 14:05:09. The 12-hour
  // picture below turns it into 02-05-09 PM.
  const KPN::Utility::ClockTime at = KPN::Utility::MakeClockTime(9, 5, 14, 3, 3, 2024);
  EXPECT_EQ("03-03-2024 14-05-09", KPN::Utility::FormatClockTime(at, "dd-MM-yyyy", "HH-mm-ss", " "));
  const std::string us = KPN::Utility::FormatClockTime(at, "yyyy-MM-dd", "hh-mm-ss tt", " ");
  EXPECT_EQ("2024-03-03 02-05-09 PM", us);

  for (bool usFormat : {false, true}) {
    Harness h;
    h.AddString(1, "");
    h.AddString(2, "");
    h.AddString(3, "");
    h.env.usTime = usFormat;
    EXPECT_TRUE(h.Run({{"", "cmd", {U8(6), U8(10), Tag(1)}},
                       {"", "cmd", {U8(6), U8(11), Tag(2)}},
                       {"", "cmd", {U8(6), U8(12), Tag(3)}},
                       {"", "stop", {}}}));
    const std::string date = ValueToString(*h.Get(1)), time = ValueToString(*h.Get(2));
    const std::string both = ValueToString(*h.Get(3));
    // The scripts write the current time, so only the shape can be checked. Both date formats have
    // 10 characters, but the first separator is at index 4 when the year leads and at index 2 when
    // the day does.
    ASSERT_EQ(10u, date.size()) << date;
    EXPECT_EQ(usFormat ? '-' : '-', date[usFormat ? 4 : 2]) << date;
    // The US time is three characters longer because of the space and the AM or PM mark. The
    // combined text below adds one separator, which makes 22 characters against 19.
    EXPECT_EQ(usFormat ? 11u : 8u, time.size()) << time;
    EXPECT_EQ(date.size() + 1 + time.size(), both.size()) << both;
  }
}

TEST(InternGroup, TestsCopyAndGate) {
  Harness h;
  h.AddTag<uint8_t>(1, 0);  // results
  h.AddTag<uint8_t>(2, 0);
  h.AddTag<uint8_t>(3, 0);
  h.AddTag<uint8_t>(4, 0);
  // Bits 15 and 2 are set, so the test of bit 15 gives 1 and the test of bit 1 gives 0.
  h.AddTag<uint16_t>(5, 0x8004);  // bit source
  h.AddString(6, "Pump");
  h.AddString(7, "PUMP");
  h.AddTag<double>(8, 0);  // copy destination
  h.AddTag<uint8_t>(9, 0);
  h.AddTag<uint8_t>(10, 0);
  h.env.recipeLoaded[4] = true;
  h.env.texts[30] = "pump";
  // The plain comparisons respect case and the ones with the i do not: "Pump" equals "PUMP" and
  // the project text "pump" only for the latter. The second copy has a missing source and must
  // leave the 32772 from the first copy in place.
  EXPECT_TRUE(h.Run({{"", "bit", {Tag(1), Tag(5), U8(15)}},
                     {"", "bit", {Tag(2), Tag(5), U8(1)}},
                     {"", "streqi", {Tag(3), Tag(6), Tag(7)}},
                     {"", "streq", {Tag(4), Tag(6), Tag(7)}},
                     {"", "streq.text", {Tag(9), Tag(6), Text(30)}},
                     {"", "streqi.text", {Tag(10), Tag(6), Text(30)}},
                     {"", "copy", {Tag(8), Tag(5)}},
                     {"", "copy", {Tag(8), Tag(999)}},
                     {"", "stop", {}}}));
  EXPECT_EQ(1, h.Get(1)->AsInt64());
  EXPECT_EQ(0, h.Get(2)->AsInt64());
  EXPECT_EQ(1, h.Get(3)->AsInt64());
  EXPECT_EQ(0, h.Get(4)->AsInt64());
  EXPECT_EQ(0, h.Get(9)->AsInt64());
  EXPECT_EQ(1, h.Get(10)->AsInt64());
  EXPECT_DOUBLE_EQ(double(0x8004), h.Get(8)->AsDouble());
  EXPECT_TRUE(h.ScriptErrors().empty());

  // The recipe flag is true once, then cleared.
  EXPECT_TRUE(
      h.Run({{"", "recipeloaded", {Tag(1), U16(4)}}, {"", "recipeloaded", {Tag(2), U16(4)}}, {"", "stop", {}}}));
  EXPECT_EQ(1, h.Get(1)->AsInt64());
  EXPECT_EQ(0, h.Get(2)->AsInt64());
}

TEST(InternGroup, RefusedExpressionsReportAndStop) {
  struct Row {
    const char* what;
    std::vector<AsmOperand> expression;  // type, operator, operands
    const char* detail;
    // Tag 1 starts at 9. An expected 9 means that the refused expression wrote no result, and 0
    // that it was stored as false.
    int64_t target;  // -1: left at 9
  };
  const Row rows[] = {
      {"bit above 63", {U8(2), U8(27), Tag(2), U8(64)}, "(Operand < ?? > Group < Tag >  - Command: 27)", 9},
      {"unknown tag test", {U8(2), U8(5)}, "(Operand < ?? > Group < Tag >  - Command: 5)", 0},
      {"unknown recipe", {U8(3), U8(0), U16(99)}, "(Operand < ?? > Group < Recipe >  - Command: 0)", 9},
      {"type 5", {U8(5), U8(0)}, "(Command < ?? >  Group < SpecFunc >  - Command: 0)", 9},
      {"unknown text test", {U8(6), U8(7)}, "(Operand < ?? > Group < PlcText >  - Command: 7)", 0},
      {"time with a missing tag", {U8(4), U8(5), U16(0), Tag(999)}, "(Tag < ?? > Group < Time >  - Command: 5)", 9},
      {"unknown time operator", {U8(4), U8(14), U16(0)}, "(Operand < ?? > Group < Time >  - Command: 14)", 0},
  };
  for (const Row& r : rows) {
    Harness h;
    h.AddTag<uint8_t>(1, 9);
    h.AddTag<uint8_t>(2, 1);
    // Each row's expression is appended to the same start: group 0, command 3 and tag 1 for the
    // result.
    std::vector<AsmOperand> operands{U8(0), U8(3), Tag(1)};
    operands.insert(operands.end(), r.expression.begin(), r.expression.end());
    EXPECT_TRUE(h.Run({{"", "cmd", operands}, {"", "inc", {Tag(2)}}, {"", "stop", {}}})) << r.what;
    ASSERT_EQ(1u, h.ScriptErrors().size()) << r.what;
    EXPECT_NE(std::string::npos, h.ScriptErrors()[0].find(r.detail)) << h.ScriptErrors()[0];
    EXPECT_EQ(r.target, h.Get(1)->AsInt64()) << r.what;
    // Tag 2 starts at 1 and would be 2 if the increment had run, so this shows that the script
    // stopped at the refused expression.
    EXPECT_EQ(1, h.Get(2)->AsInt64()) << r.what;
  }
}

TEST(InternGroup, TimeConditionsGoThroughTheirSlots) {
  Harness h;
  h.AddTag<uint8_t>(1, 0);
  // Each tag holds its own id as value, so the expected numbers show which tag an operand was read
  // from.
  for (uint32_t id = 2; id <= 7; ++id) h.AddTag<uint16_t>(id, uint16_t(id));
  // After the type 4 come the operator, the 16-bit slot and the operands. Operator 9 reads day,
  // hour, minute and second from tags 2 to 5, which gives day 2 and 03:04:05, or 11045 seconds.
  // Operator 10 takes its time and month mask directly, with 0x0FFF covering all twelve months.
  EXPECT_TRUE(h.Run({{"", "cmd", {U8(0), U8(3), Tag(1), U8(4), U8(2), U16(3), U16(5)}},
                     {"", "cmd", {U8(0), U8(3), Tag(1), U8(4), U8(9), U16(4), Tag(2), Tag(3), Tag(4), Tag(5)}},
                     {"", "cmd", {U8(0), U8(3), Tag(1), U8(4), U8(10), U16(5), U8(15), U32(3600), U16(0x0FFF)}},
                     {"", "cmd", {U8(0), U8(3), Tag(1), U8(4), U8(0), U16(6), U32(100), U32(20)}},
                     {"", "stop", {}}}));
  ASSERT_EQ(4u, h.env.conditions.size());
  EXPECT_EQ(3, h.env.conditions[0].slot);
  EXPECT_EQ(5, h.env.conditions[0].count);
  EXPECT_EQ(9, h.env.conditions[1].op);
  EXPECT_EQ(2, h.env.conditions[1].day);
  EXPECT_EQ(3u * 3600 + 4 * 60 + 5, h.env.conditions[1].timeOfDay);
  EXPECT_EQ(0x0FFF, h.env.conditions[2].monthMask);
  EXPECT_EQ(120u, h.env.conditions[3].a + h.env.conditions[3].b);
  EXPECT_EQ(1, h.Get(1)->AsInt64());
}

TEST(InternGroup, GatePassesOnceForGood) {
  Harness h;
  h.AddTag<int16_t>(1, 0);
  Value* gate = h.AddTag<bool>(2, false);
  // The gate command finds its value through this entry. The pointer stays in use, so the later
  // Set calls on the tag change what the gate sees.
  h.env.systemValues[112] = gate;
  const std::vector<AsmLine> script = {{"", "gate", {}}, {"", "inc", {Tag(1)}}, {"", "stop", {}}};
  EXPECT_TRUE(h.Run(script));
  EXPECT_EQ(0, h.Get(1)->AsInt64());
  // The first run ended at the closed gate, before the increment. This run passes it, and the next
  // one passes too although the value is false again, so the count reaches 2. The passing is
  // remembered between runs of the same script.
  gate->Set(true);
  EXPECT_TRUE(h.manager->RunEventScript(0, false));
  gate->Set(false);
  EXPECT_TRUE(h.manager->RunEventScript(0, false));
  EXPECT_EQ(2, h.Get(1)->AsInt64());
  EXPECT_TRUE(h.ScriptErrors().empty());
}

}  // namespace
}  // namespace ScriptTest
