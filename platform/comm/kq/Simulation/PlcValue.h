// A value as the simulated PLC holds it, whatever the type of the data
// object it came from, and its transfer to and from data objects.
#pragma once

#include "platform/comm/DataModel/DataAbs.h"

#include <cstdint>
#include <string>

namespace kq {
namespace Simulation {

struct PlcValue {
  enum Kind { None, Bool, Int, UInt, Real, Text, Span };
  Kind kind = None;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;
  std::string text;

  static PlcValue FromBool(bool v);
  static PlcValue FromInt(std::int64_t v);
  static PlcValue FromUInt(std::uint64_t v);
  static PlcValue FromReal(double v);
  static PlcValue FromText(const std::string& v);
  static PlcValue FromDuration(std::int64_t milliseconds);
  // Parses the text form of comm.ini: true/false, integers, reals, a
  // duration "<n>ms", anything else as text.
  static PlcValue Parse(const std::string& text);

  bool IsEmpty() const { return kind == None; }
  double AsReal() const;
  std::int64_t AsInt() const;
  std::uint64_t AsUInt() const;
  std::string ToString() const;
  bool operator==(const PlcValue& other) const;
  bool operator!=(const PlcValue& other) const { return !(*this == other); }
};

// The datum of a data object as a PLC value (under the object's lock).
PlcValue Load(const DataModel::DataAbs& data);
// Stores a PLC value into a data object, converting to its type; the
// object's observers hear of a change. An empty value changes nothing.
void Store(DataModel::DataAbs& data, const PlcValue& value);

}  // namespace Simulation
}  // namespace kq
