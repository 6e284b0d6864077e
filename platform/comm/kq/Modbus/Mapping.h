// What a Modbus TCP communication's comm.ini section says: the device's
// settings and, for each tag address, the Modbus object it lives in and
// how its registers make the tag's value. Pure text and number work, so
// that it can be checked and fuzzed without a device.
#pragma once

#include "platform/comm/kq/Simulation/PlcValue.h"
#include "platform/comm/kq/Utility/PropertyBag.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kq {
namespace Modbus {

enum class Table : std::uint8_t { Coil, DiscreteInput, InputRegister, HoldingRegister };
enum class Type : std::uint8_t { Bit, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float, Double, String, Default };

// Where one tag lives: the object table, the first number (0-based, as on
// the wire), the data type and, for registers, the bit or the register
// count and the word order.
struct Point {
  Table table = Table::HoldingRegister;
  std::uint16_t number = 0;
  Type type = Type::Default;
  std::uint8_t bit = 0;         // Type::Bit in a register
  std::uint16_t registers = 0;  // Type::String: registers it spans
  bool lowWordFirst = false;    // 32/64-bit values and strings: word order

  bool IsBitTable() const { return table == Table::Coil || table == Table::DiscreteInput; }
  bool IsReadOnly() const { return table == Table::DiscreteInput || table == Table::InputRegister; }
  // The count of bits (bit tables) or registers the point spans.
  unsigned Span() const;
};

struct Settings {
  std::string name;
  std::uint32_t kind = 0x00010101;
  std::string host = "127.0.0.1";
  std::uint16_t port = 502;
  int unit = 1;
  unsigned responseTimeoutMs = 1000;
  unsigned connectTimeoutMs = 2000;
  unsigned maxRegisters = 125;  // the most registers one request reads
  unsigned maxBits = 2000;      // the most coils or inputs one request reads
  unsigned pollCycleMs = 100;
  unsigned syncTimeoutMs = 5000;
  unsigned reconnectMinMs = 250;
  unsigned reconnectMaxMs = 5000;
  // Map.<address key> entries, as written.
  std::map<std::string, std::string> mapping;
  // Settings whose values did not parse: "<key>=<value>: <why>".
  std::vector<std::string> errors;

  static Settings FromBag(const CommunicationPropertyBag& bag);
};

// Parses "<table>:<number>[:<type>][:<order>]" (README). False, with the
// reason, when it does not fit that form.
bool ParsePoint(const std::string& text, Point& point, std::string& reason);

// The rule for numeric addresses without a Map entry:
// "<area>:<number>.<bit>.<registers>.<order>" with area 0 coil, 1 discrete
// input, 3 input register, 4 holding register.
bool PointFromNumeric(const std::string& key, Point& point, std::string& reason);

// Completes a point's default type from the data object's type code
// (DataModel::TypeCode) and checks that the two fit; false with the reason
// when they do not.
bool FitPoint(Point& point, int dataType, unsigned maxRegisters, unsigned maxBits, std::string& reason);

// The value that registers (Span() of them) or bits (one, 0 or 1) hold.
Simulation::PlcValue DecodeRegisters(const Point& point, const std::uint16_t* registers);
Simulation::PlcValue DecodeBit(const std::uint8_t bit);

// The registers (Span() of them) that carry a value; false, with the
// reason, when the value does not fit the point (out of range, a text too
// long). A bit point gives one register of 0 or 1.
bool EncodeRegisters(const Point& point, const Simulation::PlcValue& value, std::vector<std::uint16_t>& registers,
                     std::string& reason);

// A short name of the table, for messages ("holding register").
const char* TableName(Table table);

}  // namespace Modbus
}  // namespace kq
