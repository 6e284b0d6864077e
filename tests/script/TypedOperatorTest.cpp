#include "tests/script/ScriptTestSupport.h"

#include <cmath>
#include <limits>

namespace ScriptTest {
namespace {

enum Kind { I16, U8T, U16T, U64T, I64T, DblT, BoolT, BitT };

// Tag 1 is the target, tags 2 and 3 the operands a and b.
Value* Make(Harness& h, uint32_t id, Kind kind, double v) {
  switch (kind) {
    case I16: return h.AddTag<int16_t>(id, int16_t(v));
    case U8T: return h.AddTag<uint8_t>(id, uint8_t(v));
    case U16T: return h.AddTag<uint16_t>(id, uint16_t(v));
    case U64T: return h.AddTag<uint64_t>(id, uint64_t(v));
    case I64T: return h.AddTag<int64_t>(id, int64_t(v));
    case DblT: return h.AddTag<double>(id, v);
    case BoolT: return h.AddTag<bool>(id, v != 0);
    default: return h.AddBit(id, v != 0);
  }
}

struct Case {
  const char* op;
  Kind target;
  Kind ta;
  double a;
  Kind tb;
  double b;
  double expected;  // NAN: the target keeps its value 99 (or 1 for bool targets)
};

TEST(TypedOperators, TheTargetDecidesTheDomain) {
  const double keep = NAN;
  const Case cases[] = {
      {"div", I16, I16, 7, I16, 2, 3},  // signed division, then the target's conversion
      {"div", I16, I16, 7, I16, 0, 0},  // division by 0 gives 0
      {"mod", I16, I16, 7, I16, 0, 0},  // modulo by 0 gives 0
      {"div", DblT, DblT, 7, DblT, 0, 0},
      {"lt", U8T, I16, -1, I16, 1, 0},  // an unsigned target compares as unsigned 64-bit
      {"lt", I16, I16, -1, I16, 1, 1},
      {"gt", BitT, I16, 5, I16, 1, keep},  // bit values are not numeric: nothing written
      {"gt", BoolT, I16, 5, I16, 1, 1},    // the bool type of the tag model is numeric
      {"mod", DblT, DblT, 7.5, DblT, 2, 1.5},
      {"mod", DblT, DblT, -7.5, DblT, 2, -1.5},
      {"mod", I16, I16, -7, I16, 3, -1},
      {"pow", U16T, I16, 2, I16, 10, 1024},
      {"add", U8T, U8T, 200, U8T, 100, 255},  // 300 in 64 bits, which the 8-bit tag clamps
      {"sub", I64T, I64T, 5, I64T, 7, -2},
      {"mul", DblT, I16, 3, DblT, 0.5, 1.5},
      {"eq", U8T, DblT, 0.5, DblT, 0.25, 1},  // unsigned domain: both read as 0
      {"ne", DblT, DblT, NAN, DblT, NAN, 1},  // not-a-number: != is true
      {"ge", DblT, DblT, NAN, DblT, 1, 0},
      {"and", I16, I16, 2, I16, 1, 0},
      {"and", U8T, U8T, 3, U8T, 1, 1},
      {"or", I16, I16, 0, I16, -1, 0},  // signed: (a | b) must be above 0
      {"or", U8T, U8T, 0, U8T, 4, 1},
      {"and", DblT, DblT, 1, DblT, 1, keep},  // logic writes nothing into a floating-point target
  };
  for (const Case& c : cases) {
    Harness h;
    Value* target = Make(h, 1, c.target, c.target == BoolT || c.target == BitT ? 1 : 99);
    Make(h, 2, c.ta, c.a);
    Make(h, 3, c.tb, c.b);
    EXPECT_TRUE(h.Run({{"", c.op, {Tag(1), Tag(2), Tag(3)}}, {"", "stop", {}}}));
    const std::string what = std::string(c.op) + " " + std::to_string(c.a) + " " + std::to_string(c.b);
    if (std::isnan(c.expected))
      EXPECT_EQ(c.target == BitT ? 1.0 : 99.0, target->AsDouble()) << what;
    else
      EXPECT_DOUBLE_EQ(c.expected, target->AsDouble()) << what;
    EXPECT_TRUE(h.ScriptErrors().empty()) << what;
  }
}

TEST(TypedOperators, SignedExtremesWrapWithoutTrapping) {
  const int64_t min = std::numeric_limits<int64_t>::min();
  struct Row {
    const char* op;
    int64_t a, b, expected;
  };
  for (const Row& r :
       {Row{"div", min, -1, min}, Row{"mod", min, -1, 0}, Row{"add", std::numeric_limits<int64_t>::max(), 1, min},
        Row{"sub", min, 1, std::numeric_limits<int64_t>::max()}, Row{"mul", min, -1, min}, Row{"mod", 7, -1, 0}}) {
    Harness h;
    h.AddTag<int64_t>(1, 0);
    EXPECT_TRUE(h.Run({{"", r.op, {Tag(1), CI(r.a), CI(r.b)}}, {"", "stop", {}}}));
    EXPECT_EQ(r.expected, h.Get(1)->AsInt64()) << r.op;
  }
  Harness h;
  h.AddTag<uint64_t>(1, 0);
  EXPECT_TRUE(h.Run({{"", "mod", {Tag(1), CU((uint64_t(1) << 63) + 5), CU(10)}}, {"", "stop", {}}}));
  EXPECT_EQ(3u, h.Get(1)->AsUInt64());
}

TEST(TypedOperators, OperandFormsReadTagsAndBothConstantBanks) {
  struct Row {
    AsmOperand a, b;
    int64_t expected;
  };
  const Row rows[] = {{Tag(2), Tag(3), 4}, {Tag(2), CI(5), 1}, {CI(20), Tag(3), 17}, {CI(9), CI(4), 5}};
  for (const Row& r : rows) {
    Harness h;
    h.AddTag<int32_t>(1, 0);
    h.AddTag<int32_t>(2, 6);
    h.AddTag<int32_t>(3, 3);
    // sub has all four forms; the assembler picks the operator byte from them.
    EXPECT_TRUE(h.Run({{"", "sub", {Tag(1), r.a, r.b}}, {"", "stop", {}}}));
    if (r.a.kind == AsmOperand::Tag && r.b.kind == AsmOperand::Tag)
      EXPECT_EQ(3, h.Get(1)->AsInt64());
    else
      EXPECT_EQ(r.expected, h.Get(1)->AsInt64());
  }
}

TEST(TypedOperators, StringsCompareBeforeTheNumericRule) {
  struct Row {
    const char* op;
    const char* a;
    const char* b;
    int expected;
  };
  for (const Row& r : {Row{"eq", "pump", "pump", 1}, Row{"eq", "pump", "Pump", 0}, Row{"ne", "pump", "Pump", 1}}) {
    Harness h;
    h.AddBit(1, false);
    h.AddString(2, r.a);
    h.AddString(3, r.b);
    EXPECT_TRUE(h.Run({{"", r.op, {Tag(1), Tag(2), Tag(3)}}, {"", "stop", {}}}));
    EXPECT_EQ(r.expected, h.Get(1)->AsInt64()) << r.op << r.a << r.b;
  }
  // A string and a number: the numeric rule, and a bit target is not numeric.
  Harness h;
  h.AddBit(1, false);
  h.AddString(2, "5");
  h.AddTag<int16_t>(3, 5);
  EXPECT_TRUE(h.Run({{"", "eq", {Tag(1), Tag(2), Tag(3)}}, {"", "stop", {}}}));
  EXPECT_FALSE(h.Get(1)->AsBool());
}

TEST(TypedOperators, SingleOperandAndSpecialOperators) {
  Harness h;
  h.AddTag<int32_t>(1, 0);  // round into a signed target
  h.AddTag<double>(2, -2.5);
  h.AddTag<double>(3, 0);    // round into a double target
  h.AddTag<uint16_t>(4, 0);  // screen number
  h.AddTag<int64_t>(5, 0);   // conversion to signed 64-bit
  h.AddTag<uint8_t>(6, 7);   // NOT of a tag
  h.AddTag<uint32_t>(7, 0);  // NOT of a constant
  h.AddTag<uint8_t>(8, 0);   // gate value
  h.AddTag<uint32_t>(9, 0);  // tick
  Value* gate = h.AddTag<bool>(10, true);
  h.env.systemValues[112] = gate;
  h.env.currentScreen = 42;
  EXPECT_TRUE(h.Run({{"", "round", {Tag(1), Tag(2)}},
                     {"", "round", {Tag(3), Tag(2)}},
                     {"", "screennumber", {Tag(4)}},
                     {"", "toint", {Tag(5), Tag(2)}},
                     {"", "not", {Tag(6), Tag(6)}},
                     {"", "notconst", {Tag(7), CI(0)}},
                     {"", "gatevalue", {Tag(8)}},
                     {"", "tick", {Tag(9)}},
                     {"", "stop", {}}}));
  EXPECT_EQ(-3, h.Get(1)->AsInt64());
  EXPECT_DOUBLE_EQ(-3.0, h.Get(3)->AsDouble());
  EXPECT_EQ(42, h.Get(4)->AsInt64());
  EXPECT_EQ(-2, h.Get(5)->AsInt64());
  EXPECT_EQ(0, h.Get(6)->AsInt64());
  EXPECT_EQ(1, h.Get(7)->AsInt64());
  EXPECT_EQ(1, h.Get(8)->AsInt64());
  EXPECT_TRUE(h.ScriptErrors().empty());
}

TEST(TypedOperators, OperatorsWithoutEntryReadNothingAndWriteNothing) {
  for (uint8_t op :
       {uint8_t(0), uint8_t(3), uint8_t(10), uint8_t(30), uint8_t(39), uint8_t(54), uint8_t(73), uint8_t(86)}) {
    Harness h;
    h.AddTag<int16_t>(1, 99);
    // The next bytes are read as the following command: a stop.
    EXPECT_TRUE(h.Run({{"", "cmd", {U8(0), U8(3), Tag(1), U8(1), U8(op)}}, {"", "stop", {}}}));
    EXPECT_EQ(99, h.Get(1)->AsInt64()) << int(op);
    EXPECT_TRUE(h.ScriptErrors().empty()) << int(op);
  }
}

}  // namespace
}  // namespace ScriptTest
