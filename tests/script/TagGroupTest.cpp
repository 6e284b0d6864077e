/*
 * Runs short assembled scripts through a Harness and checks what the group 2 commands and the set,
 * inc, readnow and writenow instructions do to tags. A test adds tags under numeric ids, runs a
 * script that ends in stop, then looks at the tag values, the script errors, the log or the record
 * of PLC transfers. The table tests that run scripts build a new Harness for each row, so no row
 * sees another's tags or errors. One test checks the calendar arithmetic of DateTime without a
 * script, and the last one moves the process's clock and puts it back.
 */
#include "tests/script/ScriptTestSupport.h"

#include "device/DateTime.h"

namespace ScriptTest {
namespace {

enum Kind { U8T, I8T, U16T, I16T, I32T, U32T, I64T, U64T, BoolT, BitT };

// The casts cut v to the tag's width, so one int64_t column serves every kind: -1 for U64T becomes
// a value with all 64 bits set. BitT has no case of its own and lands in the default branch, as
// would a new Kind added without a case.
Value* Make(Harness& h, uint32_t id, Kind kind, int64_t v) {
  switch (kind) {
    case U8T: return h.AddTag<uint8_t>(id, uint8_t(v));
    case I8T: return h.AddTag<int8_t>(id, int8_t(v));
    case U16T: return h.AddTag<uint16_t>(id, uint16_t(v));
    case I16T: return h.AddTag<int16_t>(id, int16_t(v));
    case I32T: return h.AddTag<int32_t>(id, int32_t(v));
    case U32T: return h.AddTag<uint32_t>(id, uint32_t(v));
    case I64T: return h.AddTag<int64_t>(id, v);
    case U64T: return h.AddTag<uint64_t>(id, uint64_t(v));
    case BoolT: return h.AddTag<bool>(id, v != 0);
    default: return h.AddBit(id, v != 0);
  }
}

struct Case {
  const char* what;
  Kind kind;
  int64_t before;
  std::vector<AsmOperand> command;  // group 2 command byte and operands after the tag
  // Written as signed 64-bit even for U64T rows, where -1 stands for all 64 bits set.
  int64_t after;
};

// Tag 1 is the tag worked on, tag 2 a second operand holding 0x0C.
TEST(TagGroup, CommandsByTypeAndWidth) {
  // The move rows use single bits: 0x80 moved up goes round to 1 with wrap and stays 0x80 without,
  // and a tag holding 0 starts at 1. In an int8 tag 0x40 already goes round to 1, because the next
  // place is the sign. Shift counts at or above the width must give 0, or the sign for a signed
  // right shift, so -4 shifted right by 40 gives -1. A bare C++ shift by the operand's width or
  // more is undefined, which is why these rows exist.
  const Case cases[] = {
      {"assign constant", I16T, 0, {U8(0), CI(-7)}, -7},
      {"assign tag", I16T, 0, {U8(1), Tag(2)}, 12},
      {"increment", U8T, 4, {U8(2)}, 5},
      {"decrement", I16T, 0, {U8(3)}, -1},
      {"bit set", U16T, 0, {U8(4), U8(15)}, 0x8000},
      {"bit clear", U16T, 0xFFFF, {U8(5), U8(0)}, 0xFFFE},
      {"bit invert", I8T, -1, {U8(6), U8(0)}, -2},
      {"move up wrap", U8T, 0x80, {U8(7), U8(8)}, 1},
      {"move up", U8T, 0x80, {U8(10), U8(8)}, 0x80},
      {"move down wrap", U8T, 1, {U8(8), U8(8)}, 0x80},
      {"move down", U8T, 1, {U8(11), U8(8)}, 1},
      {"move up from 0", U8T, 0, {U8(10), U8(8)}, 1},
      {"move down halves", U8T, 0x10, {U8(11), U8(8)}, 8},
      {"move signed keeps the sign bit", I8T, 0x40, {U8(7), U8(8)}, 1},
      {"shift left in width", U16T, 0x8001, {U8(12), U8(1)}, 2},
      {"shift right signed past 32", I16T, -4, {U8(13), U8(40)}, -1},
      {"shift right signed", I16T, -4, {U8(13), U8(1)}, -2},
      {"shift left 32", U32T, 1, {U8(12), U8(32)}, 0},
      {"shift left 64-bit by 64", U64T, 1, {U8(12), U8(64)}, 0},
      {"shift right signed 64-bit by 64", I64T, -8, {U8(13), U8(64)}, -1},
      {"shift right unsigned 64-bit by 70", U64T, -1, {U8(13), U8(70)}, 0},
      {"shift bool does nothing", BoolT, 1, {U8(12), U8(1)}, 1},
      {"and constant", U16T, 0xFF, {U8(16), U64(0x0F)}, 0x0F},
      {"and tag", U16T, 0xFF, {U8(17), Tag(2)}, 0x0C},
      {"or constant", U16T, 0xF0, {U8(18), U64(0x0F)}, 0xFF},
      {"xor tag", U16T, 0x0F, {U8(21), Tag(2)}, 0x03},
      {"or missing tag is 0", U16T, 5, {U8(19), Tag(999)}, 5},
      {"nand bool", BoolT, 1, {U8(22), U64(1)}, 0},
      {"nand bool with 0", BoolT, 1, {U8(22), U64(0)}, 1},
      {"nor bool", BoolT, 0, {U8(24), U64(0)}, 1},
      {"nand u8", U8T, 0xFF, {U8(22), U64(0x0F)}, 0xF0},
      {"nor i8", I8T, 0, {U8(24), U64(0)}, -1},
      {"not u8", U8T, 0x0F, {U8(26)}, 0xF0},
      {"not i8", I8T, 0, {U8(26)}, -1},
      {"not i32", I32T, 5, {U8(26)}, -6},
      {"not bit", BitT, 1, {U8(26)}, 0},
      {"not u64", U64T, 0, {U8(26)}, -1},
  };
  for (const Case& c : cases) {
    Harness h;
    Value* tag = Make(h, 1, c.kind, c.before);
    h.AddTag<uint16_t>(2, 0x0C);
    // The tag goes between the command byte and the remaining operands: "bit set" with {4, 15} is
    // assembled as 2, 4, tag 1, 15.
    std::vector<AsmOperand> operands{U8(2), c.command[0], Tag(1)};
    operands.insert(operands.end(), c.command.begin() + 1, c.command.end());
    // Run answers true even when a refused operand stopped the script, so the error list has to be
    // checked as well.
    EXPECT_TRUE(h.Run({{"", "cmd", operands}, {"", "stop", {}}})) << c.what;
    EXPECT_EQ(c.after, c.kind == U64T ? int64_t(tag->AsUInt64()) : tag->AsInt64()) << c.what;
    EXPECT_TRUE(h.ScriptErrors().empty()) << c.what << ": " << (h.ScriptErrors().empty() ? "" : h.ScriptErrors()[0]);
  }
}

// A refused command must end the run there and then. The inc placed after it is the probe: had the
// script gone on, tag 1 would hold 1 instead of 0.
TEST(TagGroup, RefusedOperandsStopTheRun) {
  struct Row {
    const char* what;
    std::vector<AsmOperand> command;
    // Looked up as a part of the error text, so other words may stand around it. Its first word
    // tells which check refused: Operand, Command or Tag.
    const char* detail;
  };
  const Row rows[] = {
      {"bit 64", {U8(4), Tag(1), U8(64)}, "(Operand < ?? > Group < Tag >  - Command: 4)"},
      {"nand on a double", {U8(22), Tag(3), U64(1)}, "(Command < ?? >  Group < Tag >  - Command: 22)"},
      {"unknown command", {U8(9)}, "(Command < ?? >  Group < Tag >  - Command: 9)"},
      {"clock from a missing tag", {U8(32), Tag(1), Tag(999), Tag(1)}, "(Tag < ?? > Group < Tag >  - Command: 32)"},
      {"week into a missing tag", {U8(29), Tag(999)}, "(Tag < ?? > Group < Tag >  - Command: 29)"},
  };
  for (const Row& r : rows) {
    Harness h;
    // Tag 1 is 64 bits wide, so its bits run from 0 to 63 and 64 is the first number out of range.
    h.AddTag<uint64_t>(1, 0);
    h.AddTag<double>(3, 0);
    std::vector<AsmOperand> operands{U8(2)};
    operands.insert(operands.end(), r.command.begin(), r.command.end());
    EXPECT_TRUE(h.Run({{"", "cmd", operands}, {"", "inc", {Tag(1)}}, {"", "stop", {}}})) << r.what;
    // Fatal on purpose: the next line indexes the first error and needs it to exist.
    ASSERT_EQ(1u, h.ScriptErrors().size()) << r.what;
    EXPECT_NE(std::string::npos, h.ScriptErrors()[0].find(r.detail)) << h.ScriptErrors()[0];
    EXPECT_EQ(0u, h.Get(1)->AsUInt64()) << r.what;
  }
}

// A command on a missing tag writes nothing but must still read past its operands. If it left
// them, their bytes would be taken for the next command and the inc at the end would not leave tag
// 1 at exactly 1.
TEST(TagGroup, MissingTagsConsumeTheirOperands) {
  Harness h;
  h.AddTag<int16_t>(1, 0);
  EXPECT_TRUE(h.Run({{"", "set", {Tag(999), CU(5)}},
                     {"", "set", {Tag(999), CT(5)}},
                     {"", "cmd", {U8(2), U8(16), Tag(999), U64(1)}},
                     {"", "cmd", {U8(2), U8(12), Tag(999), U8(1)}},
                     {"", "inc", {Tag(1)}},
                     {"", "stop", {}}}));
  EXPECT_EQ(1, h.Get(1)->AsInt64());
  EXPECT_TRUE(h.ScriptErrors().empty());
}

TEST(TagGroup, ClockIntoTags) {
  Harness h;
  for (uint32_t id = 1; id <= 8; ++id) h.AddTag<uint16_t>(id, 0);
  const KPN::Utility::DateTime before;
  EXPECT_TRUE(h.Run({{"", "cmd", {U8(2), U8(28), Tag(1), Tag(2), Tag(3), Tag(4), Tag(5), Tag(6)}},
                     {"", "cmd", {U8(2), U8(29), Tag(7)}},
                     {"", "cmd", {U8(2), U8(33), Tag(8)}},
                     {"", "stop", {}}}));
  // Read after the run and compared with what the script stored. The fields compared, which are
  // day, year, week and weekday, change at midnight at the earliest; tags 1, 2, 3 and 5 are left
  // out.
  const KPN::Utility::DateTime after;
  EXPECT_EQ(after.year, h.Get(6)->AsInt64());
  EXPECT_EQ(after.day, h.Get(4)->AsInt64());
  EXPECT_EQ(after.IsoWeek(), h.Get(7)->AsUInt64());
  EXPECT_EQ(after.IsoDayOfWeek(), h.Get(8)->AsUInt64());
  EXPECT_GE(h.Get(8)->AsInt64(), 1);
  EXPECT_LE(h.Get(8)->AsInt64(), 7);
}

// An ISO week belongs to the year that holds its Thursday. 1.1.2021 is a Friday whose Thursday is
// 31.12.2020, hence week 53; 31.12.2024 is a Tuesday whose Thursday is 2.1.2025, hence week 1. The
// two March dates are a Sunday and the Monday after it, where the week steps from 9 to 10.
TEST(TagGroup, IsoWeekAndWeekdayOfKnownDates) {
  struct Row {
    uint8_t day, month;
    uint16_t year;
    uint32_t week, weekday;
  };
  // Monday is 1 and Sunday 7; days before week 1 belong to the last week of the year before.
  for (const Row& r :
       {Row{3, 3, 2024, 9, 7}, Row{4, 3, 2024, 10, 1}, Row{1, 1, 2021, 53, 5}, Row{31, 12, 2024, 1, 2}}) {
    const KPN::Utility::DateTime d(0, 0, 12, r.day, r.month, r.year);
    EXPECT_EQ(r.week, d.IsoWeek()) << int(r.day) << "." << int(r.month);
    EXPECT_EQ(r.weekday, d.IsoDayOfWeek()) << int(r.day) << "." << int(r.month);
  }
}

TEST(TagGroup, ImmediateReadAndWriteGoToThePlc) {
  Harness h;
  Value* plc = h.AddTag<int16_t>(1, 0, 0);
  h.AddTag<int16_t>(2, 0);
  // Restricted access neither keeps the immediate read and write from reaching the PLC nor is
  // lifted by them, as the two checks after the run show.
  plc->GetData()->SetRestrictedAccess(true);
  EXPECT_TRUE(h.Run({{"", "readnow", {U32(1)}},
                     {"", "writenow", {U32(1)}},
                     {"", "writenow", {U32(2)}},
                     {"", "readnow", {U32(999)}},
                     {"", "stop", {}}}));
  // Just tag 1 gets through: the write of tag 2, added without the extra argument, and the read of
  // the unknown tag 999 leave no entry.
  EXPECT_EQ((std::vector<std::string>{"begin", "readtag", "writenow", "end"}), h.access.log);
  EXPECT_TRUE(plc->GetData()->IsRestrictedAccess());
}

TEST(TagGroup, WhatARunSetsIsHeldFromReadsOfThePlcUntilTheRunEnds) {
  // A read of the PLC that lands between a set and its write must not
  // bring the old value back: what the run stores counts as being written
  // until the run ends. An immediate read of a tag the run set asks the PLC
  // for its value and so lets it go.
  Harness h;
  Value* written = h.AddTag<int16_t>(1, 0, 0);
  Value* read = h.AddTag<int16_t>(2, 0, 0);
  Value* untouched = h.AddTag<int16_t>(3, 0, 0);
  std::vector<std::string> seen;
  // Takes a stamp now and asks whether a read carrying it would still count, which is false while
  // a script holds the tag.
  auto current = [](Value& v) { return v.GetData()->IsReadCurrent(v.GetData()->GetReadStamp()); };
  // The state has to be sampled during the transfer, since all holds are gone once the run is
  // over. Tag 3 is never set, so "untouched held" would show a hold that reaches too far.
  h.access.onTransfer = [&](const std::string& what, Value& v) {
    seen.push_back(what + (current(v) ? " current" : " held") + (current(*untouched) ? "" : " untouched held"));
  };
  EXPECT_TRUE(h.Run({{"", "set", {Tag(1), CU(5)}},
                     {"", "set", {Tag(2), CU(7)}},
                     {"", "writenow", {U32(1)}},
                     {"", "readnow", {U32(2)}},
                     {"", "stop", {}}}));
  EXPECT_EQ((std::vector<std::string>{"writenow held", "readtag current"}), seen);
  EXPECT_EQ(5, written->AsInt64());
  EXPECT_EQ(7, read->AsInt64());
  EXPECT_TRUE(current(*written));
  EXPECT_TRUE(current(*read));
}

}  // namespace
}  // namespace ScriptTest

#include "platform/wince/Time.h"

namespace ScriptTest {
namespace {

// Setting the clock from tags moves the process's clock; an impossible date
// is refused with "Setting time failed: ".
TEST(TagGroup, ClockFromTags) {
  // The clock offset outlives this test, so it is kept here and restored before the first fatal
  // assertion, which could otherwise return with the clock still in 2030.
  const auto offset = wince::GetClockOffsetMs();
  Harness h;
  h.AddTag<uint8_t>(1, 1);
  h.AddTag<uint8_t>(2, 1);
  h.AddTag<uint16_t>(3, 2030);
  h.AddTag<uint8_t>(4, 13);
  EXPECT_TRUE(h.Run({{"", "cmd", {U8(2), U8(31), Tag(1), Tag(2), Tag(3)}}, {"", "stop", {}}}));
  const KPN::Utility::DateTime moved;
  EXPECT_EQ(2030, moved.year);
  EXPECT_EQ(1, moved.month);
  // Drops whatever the first run logged, so the count of 1 below is about the refused date alone.
  // That run puts tag 4 in the month's place, giving month 13.
  h.log->seen.clear();
  EXPECT_TRUE(h.Run({{"", "cmd", {U8(2), U8(31), Tag(1), Tag(4), Tag(3)}}, {"", "stop", {}}}));
  wince::SetClockOffsetMs(offset);
  ASSERT_EQ(1u, h.log->seen.size());
  EXPECT_NE(std::string::npos, h.log->seen[0].text.find("Setting time failed: ")) << h.log->seen[0].text;
}

}  // namespace
}  // namespace ScriptTest
