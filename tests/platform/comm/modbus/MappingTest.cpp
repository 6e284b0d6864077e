// The Modbus mapping's text forms and register conversions, without a
// device: each type's registers in both word orders, values that do not fit
// their registers, the numeric address rule and the settings' defaults.
#include "platform/comm/DataModel/DataAbs.h"
#include "platform/comm/kq/Modbus/Mapping.h"

#include <gtest/gtest.h>

using kq::Modbus::Point;
using kq::Simulation::PlcValue;

namespace {

// Tables of mapping texts, values and registers drive the mapping functions directly. A text is
// parsed into a point, the point is fitted to the data type of the variable, and only then are
// registers decoded or encoded with it. Further tests cover refused values, the numeric address
// form and the settings read from a property bag; a refusal must come with its reason as text.
struct RegisterCase {
  const char* map;
  int dataType;
  PlcValue value;
  std::vector<std::uint16_t> registers;
};

// A map without a type takes its width from the data type: "holding:0" is one register for Int16
// and four for Int64. The default order is high word first: -100000 is 0xFFFE7960, so 0xFFFE then
// 0x7960. "low" and "swapped" reverse the order of the registers, not the bytes inside one. Text
// puts two characters in a register, the first in the high byte, and fills up with zero: "Hello"
// ends in 0x6F00, while "abcd" fills its two registers with no terminator.
const RegisterCase kRegisterCases[] = {
    {"holding:0", DataModel::TypeInt16, PlcValue::FromInt(-2), {0xFFFE}},
    {"holding:0", DataModel::TypeUInt16, PlcValue::FromUInt(65535), {0xFFFF}},
    {"holding:0", DataModel::TypeInt32, PlcValue::FromInt(-100000), {0xFFFE, 0x7960}},
    {"holding:0:int32:low", DataModel::TypeInt32, PlcValue::FromInt(-100000), {0x7960, 0xFFFE}},
    {"input:0:uint32", DataModel::TypeUInt32, PlcValue::FromUInt(70000), {0x0001, 0x1170}},
    {"holding:0", DataModel::TypeInt64, PlcValue::FromInt(-2), {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFE}},
    {"holding:0:uint64:low",
     DataModel::TypeUInt64,
     PlcValue::FromUInt(0x0102030405060708ull),
     {0x0708, 0x0506, 0x0304, 0x0102}},
    {"holding:0", DataModel::TypeFloat, PlcValue::FromReal(21.5), {0x41AC, 0x0000}},
    {"holding:0:float:swapped", DataModel::TypeFloat, PlcValue::FromReal(21.5), {0x0000, 0x41AC}},
    {"holding:0", DataModel::TypeDouble, PlcValue::FromReal(1.0), {0x3FF0, 0, 0, 0}},
    {"holding:0:string3", DataModel::TypeString, PlcValue::FromText("Hello"), {0x4865, 0x6C6C, 0x6F00}},
    {"holding:0:string2", DataModel::TypeString, PlcValue::FromText("abcd"), {0x6162, 0x6364}},
    {"holding:0:bit0", DataModel::TypeBool, PlcValue::FromBool(true), {1}},
};

class Registers : public ::testing::TestWithParam<RegisterCase> {};

}  // namespace

TEST_P(Registers, DecodeAndEncodeAreEachOthersInverse) {
  const RegisterCase& c = GetParam();
  Point point;
  std::string reason;
  ASSERT_TRUE(kq::Modbus::ParsePoint(c.map, point, reason)) << reason;
  // Must follow ParsePoint and precede the span check, as the width may come from the data type.
  ASSERT_TRUE(kq::Modbus::FitPoint(point, c.dataType, 125, 2000, reason)) << reason;
  // Has to stop the case on a mismatch: DecodeRegisters gets a bare pointer and could read past
  // the end of the row's registers.
  ASSERT_EQ(c.registers.size(), point.Span());
  EXPECT_EQ(c.value, kq::Modbus::DecodeRegisters(point, c.registers.data()));
  std::vector<std::uint16_t> encoded;
  // Encodes the row's value, not the decoded one, so two errors that cancel each other out cannot
  // pass.
  ASSERT_TRUE(kq::Modbus::EncodeRegisters(point, c.value, encoded, reason)) << reason;
  EXPECT_EQ(c.registers, encoded);
}

INSTANTIATE_TEST_SUITE_P(Table, Registers, ::testing::ValuesIn(kRegisterCases));

// The maps are narrower than the variable or differ in sign, and fitting accepts that; only the
// value decides. 40000 is above the int16 limit of 32767 but fits int32. The uint64 row is 2 to
// the 64th, one above the largest uint64, which itself rounds to this very number as a double.
// "string2" holds 4 characters, so 5 are refused.
TEST(ModbusMapping, ValuesThatDoNotFitTheirRegistersAreNotEncoded) {
  const struct {
    const char* map;
    int dataType;
    PlcValue value;
    const char* reason;
  } cases[] = {
      {"holding:0", DataModel::TypeInt32, PlcValue::FromInt(40000), nullptr},  // int32 by default: fits
      {"holding:0:int16", DataModel::TypeInt32, PlcValue::FromInt(40000), "the value 40000 does not fit int16"},
      {"holding:0:uint16", DataModel::TypeInt16, PlcValue::FromInt(-1), "the value -1 does not fit uint16"},
      {"holding:0:uint32", DataModel::TypeInt64, PlcValue::FromInt(-1), "the value -1 does not fit uint32"},
      {"holding:0:int32", DataModel::TypeDouble, PlcValue::FromReal(3e9), "the value 3e+09 does not fit int32"},
      {"holding:0:uint64", DataModel::TypeDouble, PlcValue::FromReal(18446744073709551616.0),
       "the value 1.84467e+19 does not fit uint64"},
      {"holding:0:string2", DataModel::TypeString, PlcValue::FromText("abcde"),
       "the text of 5 characters is longer than its 2 registers hold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    Point point;
    std::string reason;
    ASSERT_TRUE(kq::Modbus::ParsePoint(c.map, point, reason));
    ASSERT_TRUE(kq::Modbus::FitPoint(point, c.dataType, 125, 2000, reason)) << reason;
    std::vector<std::uint16_t> encoded;
    // A null reason in the row means that encoding must succeed.
    EXPECT_EQ(c.reason == nullptr, kq::Modbus::EncodeRegisters(point, c.value, encoded, reason));
    if (c.reason) {
      EXPECT_EQ(c.reason, reason);
    }
  }
}

TEST(ModbusMapping, NumericAddressesFollowTheRuleOfTheirFields) {
  const struct {
    const char* key;
    bool ok;
    kq::Modbus::Table table;
    unsigned number, bit, registers;
    bool low;
  } cases[] = {
      {"4:100.3.0.0", true, kq::Modbus::Table::HoldingRegister, 100, 3, 0, false},
      {"3:7.0.0.1", true, kq::Modbus::Table::InputRegister, 7, 0, 0, true},
      {"0:12.0.0.0", true, kq::Modbus::Table::Coil, 12, 0, 0, false},
      {"1:5.0.0.0:door", true, kq::Modbus::Table::DiscreteInput, 5, 0, 0, false},
      {"4:20.0.8.0", true, kq::Modbus::Table::HoldingRegister, 20, 0, 8, false},
      {"2:1.0.0.0", false, kq::Modbus::Table::Coil, 0, 0, 0, false},
      {"4:1.16.0.0", false, kq::Modbus::Table::Coil, 0, 0, 0, false},
      {"4:70000.0.0.0", false, kq::Modbus::Table::Coil, 0, 0, 0, false},
      {"4:1.0.0", false, kq::Modbus::Table::Coil, 0, 0, 0, false},
      {"Speed", false, kq::Modbus::Table::Coil, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Point point;
    std::string reason;
    ASSERT_EQ(c.ok, kq::Modbus::PointFromNumeric(c.key, point, reason)) << reason;
    // A refused row is checked only for giving a reason; its remaining columns are fillers.
    if (!c.ok) {
      EXPECT_FALSE(reason.empty());
      continue;
    }
    EXPECT_EQ(c.table, point.table);
    EXPECT_EQ(c.number, point.number);
    EXPECT_EQ(c.bit, point.bit);
    EXPECT_EQ(c.registers, point.registers);
    EXPECT_EQ(c.low, point.lowWordFirst);
  }
}

// Port 70000 and MaxRegisters 200 are out of range, so 502 and 125 stay, while the valid entries
// beside them are still taken.
TEST(ModbusMapping, SettingsThatDoNotParseKeepTheirDefaultsAndSaySo) {
  kq::CommunicationPropertyBag bag;
  bag.Set("Host", std::string("plc.local"));
  bag.Set("Port", std::string("70000"));
  bag.Set("UnitId", std::string("7"));
  bag.Set("MaxRegisters", std::string("200"));
  bag.Set("UpdateCycle", std::string("250"));
  bag.Set("Map.Speed", std::string("holding:1"));
  const kq::Modbus::Settings s = kq::Modbus::Settings::FromBag(bag);
  EXPECT_EQ("plc.local", s.host);
  EXPECT_EQ(502, s.port);
  EXPECT_EQ(7, s.unit);
  EXPECT_EQ(125u, s.maxRegisters);
  EXPECT_EQ(250u, s.pollCycleMs);
  // The "Map." prefix is cut off the key; at() throws, and so fails the test, if the entry is not
  // there.
  EXPECT_EQ("holding:1", s.mapping.at("Speed"));
  // The order is part of the check: MaxRegisters comes before Port although Port was set first.
  EXPECT_EQ(std::vector<std::string>(
                {"MaxRegisters=200: not a number from 1 to 125", "Port=70000: not a number from 1 to 65535"}),
            s.errors);
}
