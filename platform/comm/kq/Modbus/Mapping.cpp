/*
 * Reads Modbus connection settings and tag mappings from text, and converts between register words
 * and PLC values. A mapping becomes a Point through ParsePoint (written form) or PointFromNumeric
 * (numeric key); FitPoint then settles a type left open and checks the point against the tag and
 * the request limits. It has to run before DecodeRegisters and EncodeRegisters, which have no
 * layout for Type::Default. Parsing, fitting and encoding return false with a reason on failure,
 * whereas Settings::FromBag collects its errors and still returns settings.
 */
#include "platform/comm/kq/Modbus/Mapping.h"

#include "platform/comm/DataModel/DataAbs.h"

#include <boost/algorithm/string.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kq {
namespace Modbus {

namespace {

// Accepts a whole unsigned number up to limit, with blanks around it. On failure out may already
// be overwritten, so callers must go by the result.
bool ToNumber(const std::string& text, unsigned long long limit, unsigned long long& out) {
  const std::string t = boost::algorithm::trim_copy(text);
  // strtoull would accept a minus sign and wrap the value round, so signs are turned away first.
  if (t.empty() || t[0] == '-' || t[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  // Base 0 takes the notation from the prefix: "0x10" is 16 and "010" is octal 8, while "08" fails
  // because parsing stops at the 8.
  out = std::strtoull(t.c_str(), &end, 0);
  return errno == 0 && end && *end == '\0' && out <= limit;
}

// Neighbouring separators are not merged: "coil::5" gives three parts, the middle one empty, so a
// missing field is noticed and does not shift the others.
std::vector<std::string> Split(const std::string& text, const char* by) {
  std::vector<std::string> parts;
  boost::algorithm::split(parts, text, boost::algorithm::is_any_of(by));
  for (std::string& part : parts) boost::algorithm::trim(part);
  return parts;
}

// Takes words already in lower case. The number is part of the word: "bit5" selects bit 5 (0 to
// 15) and "string8" means 8 registers, so up to 16 characters. A bare "bit" or "string" is no
// type.
bool ParseType(const std::string& word, Point& point) {
  static const struct {
    const char* name;
    Type type;
  } types[] = {{"int16", Type::Int16}, {"uint16", Type::UInt16}, {"int32", Type::Int32}, {"uint32", Type::UInt32},
               {"int64", Type::Int64}, {"uint64", Type::UInt64}, {"float", Type::Float}, {"double", Type::Double}};
  for (const auto& t : types) {
    if (word == t.name) {
      point.type = t.type;
      return true;
    }
  }
  unsigned long long n = 0;
  if (word.compare(0, 3, "bit") == 0 && word.size() > 3 && ToNumber(word.substr(3), 15, n)) {
    point.type = Type::Bit;
    point.bit = static_cast<std::uint8_t>(n);
    return true;
  }
  if (word.compare(0, 6, "string") == 0 && word.size() > 6 && ToNumber(word.substr(6), 0xFFFF, n) && n > 0) {
    point.type = Type::String;
    point.registers = static_cast<std::uint16_t>(n);
    return true;
  }
  return false;
}

bool IsNumeric(int type) {
  return type == DataModel::TypeBool || (type >= DataModel::TypeInt8 && type <= DataModel::TypeDouble) ||
         type == DataModel::TypeDuration;
}

// Narrower than IsNumeric: float, double and duration are left out, which keeps them off single
// bits in FitPoint.
bool IsInteger(int type) {
  return type == DataModel::TypeBool || (type >= DataModel::TypeInt8 && type <= DataModel::TypeUInt64);
}

// Tells whether a value fits the integer type T, so that EncodeRegisters can refuse it before a
// cast would wrap it. A kind without a case of its own does not fit.
template <typename T>
bool InRange(const Simulation::PlcValue& v) {
  switch (v.kind) {
    case Simulation::PlcValue::UInt: return v.u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    case Simulation::PlcValue::Real: {
      // Judged after rounding: for int16, 32767.4 becomes 32767 and fits, 32767.5 becomes 32768
      // and does not. Infinity and NaN fail the isfinite test.
      const double d = std::round(v.d);
      return std::isfinite(d) && d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
             d < static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    }
    case Simulation::PlcValue::Bool:
    case Simulation::PlcValue::Int:
    case Simulation::PlcValue::Span:
      if (std::numeric_limits<T>::is_signed)
        return v.i >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
               v.i <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
      // The sign is tested before the cast, since a negative number would turn into a huge
      // unsigned one.
      return v.i >= 0 && static_cast<std::uint64_t>(v.i) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    default: return false;
  }
}

// Splits the low words * 16 bits into registers. 0x12345678 in two words gives 0x1234, 0x5678, or
// 0x5678, 0x1234 with lowFirst; the bytes within a word keep their order.
void PutWords(std::uint64_t bits, unsigned words, bool lowFirst, std::vector<std::uint16_t>& out) {
  out.assign(words, 0);
  for (unsigned k = 0; k < words; ++k) {
    // Word k counted from the most significant one.
    const std::uint16_t word = static_cast<std::uint16_t>(bits >> (16 * (words - 1 - k)));
    out[lowFirst ? words - 1 - k : k] = word;
  }
}

// The inverse of PutWords: words are gathered from the most significant down, so the same lowFirst
// restores the value. At least words registers must be readable.
std::uint64_t GetWords(const std::uint16_t* registers, unsigned words, bool lowFirst) {
  std::uint64_t bits = 0;
  for (unsigned k = 0; k < words; ++k) bits = (bits << 16) | registers[lowFirst ? words - 1 - k : k];
  return bits;
}

}  // namespace

// Counts the objects the point covers in its table: bits for coils and discrete inputs, registers
// otherwise. A type still at Default counts as 1, so FitPoint asks for the span after settling the
// type.
unsigned Point::Span() const {
  if (IsBitTable()) return 1;
  switch (type) {
    case Type::Int32:
    case Type::UInt32:
    case Type::Float: return 2;
    case Type::Int64:
    case Type::UInt64:
    case Type::Double: return 4;
    case Type::String: return registers;
    default: return 1;
  }
}

const char* TableName(Table table) {
  switch (table) {
    case Table::Coil: return "coil";
    case Table::DiscreteInput: return "discrete input";
    case Table::InputRegister: return "input register";
    default: return "holding register";
  }
}

// Does not fail as a whole: a number out of range adds a line to errors and the field keeps its
// earlier value. A TypeId that is no number is passed over without an entry, and keys not listed
// are ignored.
Settings Settings::FromBag(const CommunicationPropertyBag& bag) {
  Settings s;
  Utility::ForEachText(bag, [&](const std::string& key, const std::string& value) {
    unsigned long long n = 0;
    auto number = [&](unsigned long long low, unsigned long long high, unsigned& out) {
      if (ToNumber(value, high, n) && n >= low)
        out = static_cast<unsigned>(n);
      else
        s.errors.push_back(key + "=" + value + ": not a number from " + std::to_string(low) + " to " +
                           std::to_string(high));
    };
    unsigned field = 0;
    if (key == "Name") {
      s.name = value;
    } else if (key == "TypeId") {
      if (ToNumber(value, 0xFFFFFFFFull, n)) s.kind = static_cast<std::uint32_t>(n);
    } else if (key == "Host") {
      s.host = boost::algorithm::trim_copy(value);
    } else if (key == "Port") {
      // number writes to an unsigned, so the narrower port goes through field. It is loaded first
      // so that a rejected value puts the old port back.
      field = s.port;
      number(1, 65535, field);
      s.port = static_cast<std::uint16_t>(field);
    } else if (key == "UnitId") {
      field = static_cast<unsigned>(s.unit);
      number(0, 255, field);
      s.unit = static_cast<int>(field);
    } else if (key == "ResponseTimeout") {
      number(1, 600000, s.responseTimeoutMs);
    } else if (key == "ConnectTimeout") {
      number(1, 600000, s.connectTimeoutMs);
    } else if (key == "MaxRegisters") {
      number(1, 125, s.maxRegisters);
    } else if (key == "MaxBits") {
      number(1, 2000, s.maxBits);
    } else if (key == "PollCycle") {
      number(1, 3600000, s.pollCycleMs);
    } else if (key == "UpdateCycle") {
      // The poll cycle follows the update cycle unless set of its own.
      if (!bag.Has("PollCycle")) number(1, 3600000, s.pollCycleMs);
    } else if (key == "SyncTimeout") {
      number(1, 3600000, s.syncTimeoutMs);
    } else if (key == "ReconnectMin") {
      number(1, 3600000, s.reconnectMinMs);
    } else if (key == "ReconnectMax") {
      number(1, 3600000, s.reconnectMaxMs);
    } else if (key.compare(0, 4, "Map.") == 0 && key.size() > 4) {
      // Stored as text under the key without its prefix: "Map.Speed" becomes "Speed". The mapping
      // is not parsed at this point, so a wrong one adds no entry to errors.
      s.mapping[key.substr(4)] = value;
    }
  });
  if (s.host.empty()) s.errors.push_back("Host=: no host named");
  // Done after all keys are read, since the two limits can arrive in either order.
  // ReconnectMin=5000 with ReconnectMax=1000 gives 5000 for both.
  if (s.reconnectMaxMs < s.reconnectMinMs) s.reconnectMaxMs = s.reconnectMinMs;
  return s;
}

// Example: "Holding:100:Int32:low" gives the holding register table, number 100, type Int32 and
// the low word first. Case does not matter. On failure point may be partly filled.
bool ParsePoint(const std::string& text, Point& point, std::string& reason) {
  const std::vector<std::string> parts = Split(boost::algorithm::to_lower_copy(text), ":");
  point = Point();
  if (parts.size() < 2 || parts.size() > 4) {
    reason = "'" + text + "' is not of the form <table>:<number>[:<type>][:<order>]";
    return false;
  }
  const std::string& table = parts[0];
  if (table == "coil")
    point.table = Table::Coil;
  else if (table == "discrete")
    point.table = Table::DiscreteInput;
  else if (table == "input")
    point.table = Table::InputRegister;
  else if (table == "holding")
    point.table = Table::HoldingRegister;
  else {
    reason = "'" + parts[0] + "' is no Modbus table (coil, discrete, input, holding)";
    return false;
  }
  unsigned long long n = 0;
  // The number is taken as written, with no offset subtracted: "holding:100" stores 100.
  if (!ToNumber(parts[1], 0xFFFF, n)) {
    reason = "'" + parts[1] + "' is no object number from 0 to 65535";
    return false;
  }
  point.number = static_cast<std::uint16_t>(n);
  for (std::size_t i = 2; i < parts.size(); ++i) {
    const std::string& word = parts[i];
    if (word == "high" || word == "big") {
      point.lowWordFirst = false;
    } else if (word == "low" || word == "little" || word == "swapped") {
      point.lowWordFirst = true;
    } else if (i == 2 && ParseType(word, point)) {
    } else {
      reason = "'" + word + "' is neither a data type nor a word order";
      return false;
    }
  }
  // A type other than Default can only have come from the third part, so parts[2] exists for the
  // message.
  if (point.IsBitTable() && point.type != Type::Default && point.type != Type::Bit) {
    reason = std::string("a ") + TableName(point.table) + " holds one bit, not '" + parts[2] + "'";
    return false;
  }
  if (point.IsBitTable()) point.type = Type::Bit;
  return true;
}

bool PointFromNumeric(const std::string& key, Point& point, std::string& reason) {
  point = Point();
  const std::size_t colon = key.find(':');
  // A key without a colon, or without a number before it, is not in numeric form at all, so the
  // reason names the missing Map entry and not a syntax error.
  if (colon == std::string::npos) {
    reason = "no Modbus mapping (Map." + key + ")";
    return false;
  }
  unsigned long long area = 0;
  if (!ToNumber(key.substr(0, colon), 255, area)) {
    reason = "no Modbus mapping (Map." + key + ")";
    return false;
  }
  std::string rest = key.substr(colon + 1);
  // An address text after the numbers is not part of the rule.
  const std::size_t text = rest.find(':');
  if (text != std::string::npos) rest.erase(text);
  const std::vector<std::string> numbers = Split(rest, ".");
  unsigned long long n[4] = {0, 0, 0, 0};
  if (numbers.size() != 4 || !ToNumber(numbers[0], 0xFFFF, n[0]) || !ToNumber(numbers[1], 0xFFFF, n[1]) ||
      !ToNumber(numbers[2], 0xFFFF, n[2]) || !ToNumber(numbers[3], 0xFFFF, n[3])) {
    reason = "'" + key + "' is not of the form <area>:<number>.<bit>.<registers>.<order>";
    return false;
  }
  switch (area) {
    case 0: point.table = Table::Coil; break;
    case 1: point.table = Table::DiscreteInput; break;
    case 3: point.table = Table::InputRegister; break;
    case 4: point.table = Table::HoldingRegister; break;
    default:
      reason = "area " + std::to_string(area) + " of '" + key +
               "' is no Modbus table (0 coil, 1 discrete input, 3 input register, 4 holding register)";
      return false;
  }
  point.number = static_cast<std::uint16_t>(n[0]);
  if (n[1] > 15) {
    reason = "bit " + std::to_string(n[1]) + " of '" + key + "' is beyond a register's 16 bits";
    return false;
  }
  point.bit = static_cast<std::uint8_t>(n[1]);
  point.registers = static_cast<std::uint16_t>(n[2]);
  // Order 1 puts the low word first; every other number means the high word first.
  point.lowWordFirst = n[3] == 1;
  if (point.IsBitTable()) point.type = Type::Bit;
  return true;
}

// Expects a point from ParsePoint or PointFromNumeric and may change its type. A numeric type
// named in the mapping is kept even if the tag's differs, so a double tag can be read from an
// int16 register.
bool FitPoint(Point& point, int dataType, unsigned maxRegisters, unsigned maxBits, std::string& reason) {
  const bool text = dataType == DataModel::TypeString;
  if (!text && !IsNumeric(dataType)) {
    reason = "a tag of type " + std::to_string(dataType) + " cannot be mapped";
    return false;
  }
  if (point.type == Type::Default) {
    if (text) {
      // A text has no natural length, so the count must come from the mapping; the numeric form
      // can supply it as its third number.
      if (point.registers == 0) {
        reason = "a text needs its register count (string<n>)";
        return false;
      }
      point.type = Type::String;
    } else {
      switch (dataType) {
        case DataModel::TypeBool: point.type = Type::Bit; break;
        // Modbus registers have 16 bits, so 8-bit tags take a whole register.
        case DataModel::TypeInt8:
        case DataModel::TypeInt16: point.type = Type::Int16; break;
        case DataModel::TypeUInt8:
        case DataModel::TypeUInt16: point.type = Type::UInt16; break;
        case DataModel::TypeInt32:
        case DataModel::TypeDuration: point.type = Type::Int32; break;
        case DataModel::TypeUInt32: point.type = Type::UInt32; break;
        case DataModel::TypeInt64: point.type = Type::Int64; break;
        case DataModel::TypeUInt64: point.type = Type::UInt64; break;
        case DataModel::TypeFloat: point.type = Type::Float; break;
        default: point.type = Type::Double; break;
      }
    }
  }
  if (point.IsBitTable() && !IsInteger(dataType)) {
    reason = std::string("a ") + TableName(point.table) + " holds one bit, which a " + (text ? "text" : "real") +
             " tag cannot take";
    return false;
  }
  if (point.type == Type::Bit && !IsInteger(dataType)) {
    reason = std::string("a bit cannot hold a ") + (text ? "text" : "real") + " tag";
    return false;
  }
  if (point.type == Type::String && !text) {
    reason = "a text (string) mapping needs a text tag";
    return false;
  }
  if (point.type != Type::String && text) {
    reason = "a text tag needs a text mapping (string<n>)";
    return false;
  }
  const unsigned limit = point.IsBitTable() ? maxBits : maxRegisters;
  // The table ends at object 65535: a two-register value may start at 65534 (65534 + 2 = 65536)
  // but not at 65535. The second test keeps a value within one request, so it is not put together
  // from two reads.
  if (point.number + point.Span() > 0x10000u || point.Span() > limit) {
    reason = "it spans " + std::to_string(point.Span()) + " objects from " + std::to_string(point.number) +
             ", beyond the table or the " + std::to_string(limit) + " one request reads";
    return false;
  }
  return true;
}

Simulation::PlcValue DecodeBit(const std::uint8_t bit) { return Simulation::PlcValue::FromBool(bit != 0); }

// registers must point to at least point.Span() words. A Default type gives an empty value.
Simulation::PlcValue DecodeRegisters(const Point& point, const std::uint16_t* registers) {
  using Simulation::PlcValue;
  switch (point.type) {
    case Type::Bit: return PlcValue::FromBool(((registers[0] >> point.bit) & 1u) != 0);
    // The cast through int16 brings back the sign: 0xFFFE becomes -2, where UInt16 gives 65534.
    case Type::Int16: return PlcValue::FromInt(static_cast<std::int16_t>(registers[0]));
    case Type::UInt16: return PlcValue::FromUInt(registers[0]);
    case Type::Int32: return PlcValue::FromInt(static_cast<std::int32_t>(GetWords(registers, 2, point.lowWordFirst)));
    case Type::UInt32: return PlcValue::FromUInt(GetWords(registers, 2, point.lowWordFirst));
    case Type::Int64: return PlcValue::FromInt(static_cast<std::int64_t>(GetWords(registers, 4, point.lowWordFirst)));
    case Type::UInt64: return PlcValue::FromUInt(GetWords(registers, 4, point.lowWordFirst));
    case Type::Float: {
      const std::uint32_t bits = static_cast<std::uint32_t>(GetWords(registers, 2, point.lowWordFirst));
      float f;
      // Copies the bit pattern unchanged, where a cast would convert the number: 0x3F80, 0x0000
      // with the high word first is 1.0.
      std::memcpy(&f, &bits, sizeof f);
      return PlcValue::FromReal(f);
    }
    case Type::Double: {
      const std::uint64_t bits = GetWords(registers, 4, point.lowWordFirst);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return PlcValue::FromReal(d);
    }
    case Type::String: {
      // Two characters a register, the first in the high byte; the text
      // ends at the first zero.
      std::string text;
      text.reserve(2u * point.registers);
      for (unsigned k = 0; k < point.registers; ++k) {
        // For a text the word order turns the whole run of registers round, while the two
        // characters within a register keep their places.
        const std::uint16_t r = registers[point.lowWordFirst ? point.registers - 1 - k : k];
        const char pair[2] = {static_cast<char>(r >> 8), static_cast<char>(r & 0xFF)};
        for (char c : pair) {
          if (c == '\0') return PlcValue::FromText(text);
          text.push_back(c);
        }
      }
      return PlcValue::FromText(text);
    }
    default: return PlcValue();
  }
}

// The counterpart of DecodeRegisters. On failure registers is left untouched, as each check comes
// before the first assignment.
bool EncodeRegisters(const Point& point, const Simulation::PlcValue& value, std::vector<std::uint16_t>& registers,
                     std::string& reason) {
  using Simulation::PlcValue;
  if (value.IsEmpty()) {
    reason = "no value";
    return false;
  }
  auto range = [&](bool fits, const char* type) {
    if (!fits) reason = "the value " + value.ToString() + " does not fit " + type;
    return fits;
  };
  switch (point.type) {
    // The word is 1 or 0 whichever bit point.bit names. The text "true" counts as set as well as a
    // number other than zero.
    case Type::Bit: registers.assign(1, value.AsReal() != 0 || value.text == "true" ? 1 : 0); return true;
    case Type::Int16:
      // Checked before the cast, which would turn 40000 into -25536 without notice.
      if (!range(InRange<std::int16_t>(value), "int16")) return false;
      registers.assign(1, static_cast<std::uint16_t>(static_cast<std::int16_t>(value.AsInt())));
      return true;
    case Type::UInt16:
      if (!range(InRange<std::uint16_t>(value), "uint16")) return false;
      registers.assign(1, static_cast<std::uint16_t>(value.AsUInt()));
      return true;
    case Type::Int32:
      if (!range(InRange<std::int32_t>(value), "int32")) return false;
      PutWords(static_cast<std::uint32_t>(static_cast<std::int32_t>(value.AsInt())), 2, point.lowWordFirst, registers);
      return true;
    case Type::UInt32:
      if (!range(InRange<std::uint32_t>(value), "uint32")) return false;
      PutWords(static_cast<std::uint32_t>(value.AsUInt()), 2, point.lowWordFirst, registers);
      return true;
    case Type::Int64:
      if (!range(InRange<std::int64_t>(value), "int64")) return false;
      PutWords(static_cast<std::uint64_t>(value.AsInt()), 4, point.lowWordFirst, registers);
      return true;
    case Type::UInt64:
      if (!range(InRange<std::uint64_t>(value), "uint64")) return false;
      PutWords(value.AsUInt(), 4, point.lowWordFirst, registers);
      return true;
    case Type::Float: {
      const float f = static_cast<float>(value.AsReal());
      std::uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      PutWords(bits, 2, point.lowWordFirst, registers);
      return true;
    }
    case Type::Double: {
      const double d = value.AsReal();
      std::uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      PutWords(bits, 4, point.lowWordFirst, registers);
      return true;
    }
    case Type::String: {
      const std::string text = value.ToString();
      // A text may fill its registers completely; it then has no closing zero, and DecodeRegisters
      // ends at the register count.
      if (text.size() > 2u * point.registers) {
        reason = "the text of " + std::to_string(text.size()) + " characters is longer than its " +
                 std::to_string(point.registers) + " registers hold";
        return false;
      }
      // Zeroing first pads a short text and lets the loop below combine two characters by OR.
      // "ABC" in 2 registers gives 0x4142, 0x4300, or 0x4300, 0x4142 with the low word first.
      registers.assign(point.registers, 0);
      for (std::size_t c = 0; c < text.size(); ++c) {
        const std::size_t k = c / 2;
        std::uint16_t& r = registers[point.lowWordFirst ? point.registers - 1 - k : k];
        // Without the step through unsigned char, a character above 0x7F could be sign-extended,
        // and its extra bits would overwrite the other one in the register.
        r |= static_cast<std::uint16_t>(static_cast<unsigned char>(text[c])) << (c % 2 == 0 ? 8 : 0);
      }
      return true;
    }
    default: reason = "no data type"; return false;
  }
}

}  // namespace Modbus
}  // namespace kq
