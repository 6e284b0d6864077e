/*
 * Holds one PLC value as a kind plus the member that belongs to it, and converts it between text,
 * numbers and typed data objects. Load sends a Loader through the data object's Accept, which
 * fills in a PlcValue; Store sends a Storer the other way. Integers bound for a data object pass
 * through Saturate, so a value too large for the target type stops at that type's limit and does
 * not wrap. AsInt and AsUInt are the plain 64-bit readings without that care for integer kinds.
 */
#include "platform/comm/kq/Simulation/PlcValue.h"

#include "platform/comm/DataModel/Data.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace kq {
namespace Simulation {

namespace {

// Members that do not belong to the kind are left zero or empty; Storer counts on this when it
// looks at `text` without checking the kind.
PlcValue Make(PlcValue::Kind kind, std::int64_t i, std::uint64_t u, double d, const std::string& text) {
  PlcValue p;
  p.kind = kind;
  p.i = i;
  p.u = u;
  p.d = d;
  p.text = text;
  return p;
}

// A real as the nearest value of T: out of range it stays at T's limit
// (a cast would be undefined), NaN is 0.
template <typename T>
T SaturateReal(double d) {
  if (std::isnan(d)) return 0;
  if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  // The limit rounds up to a power of two, which is itself out of range.
  if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  // The cast cuts towards zero, so 2.9 gives 2 and -2.9 gives -2.
  return static_cast<T>(d);
}

}  // namespace

PlcValue PlcValue::FromBool(bool v) { return Make(Bool, v ? 1 : 0, 0, 0, std::string()); }
PlcValue PlcValue::FromInt(std::int64_t v) { return Make(Int, v, 0, 0, std::string()); }
PlcValue PlcValue::FromUInt(std::uint64_t v) { return Make(UInt, 0, v, 0, std::string()); }
PlcValue PlcValue::FromReal(double v) { return Make(Real, 0, 0, v, std::string()); }
PlcValue PlcValue::FromText(const std::string& v) { return Make(Text, 0, 0, 0, v); }
PlcValue PlcValue::FromDuration(std::int64_t milliseconds) { return Make(Span, milliseconds, 0, 0, std::string()); }

// Tries the narrowest form first: "12" is an Int, "12ms" a Span, "12.5" and "1e3" are Real, and
// "12 V" stays text. "1" therefore becomes an Int and not a Bool.
PlcValue PlcValue::Parse(const std::string& text) {
  if (text == "true") return FromBool(true);
  if (text == "false") return FromBool(false);
  if (text.empty()) return FromText(text);
  char* end = nullptr;
  errno = 0;
  long long integer = std::strtoll(text.c_str(), &end, 10);
  // An integer beyond 64 bits sets errno and moves on to the real form, so twenty nines become a
  // Real of about 1e20.
  if (end && *end == '\0' && errno == 0) return FromInt(integer);
  // The last check keeps a bare "ms", which has no digits, as text.
  if (end && std::string(end) == "ms" && end != text.c_str()) return FromDuration(integer);
  double real = std::strtod(text.c_str(), &end);
  if (end && *end == '\0') return FromReal(real);
  return FromText(text);
}

double PlcValue::AsReal() const {
  switch (kind) {
    case Bool:
    case Int:
    case Span: return static_cast<double>(i);
    case UInt: return static_cast<double>(u);
    case Real: return d;
    // Takes the leading number and ignores the rest: "12abc" gives 12, and "abc" gives 0.
    case Text: return std::strtod(text.c_str(), nullptr);
    default: return 0;
  }
}

std::int64_t PlcValue::AsInt() const {
  switch (kind) {
    case UInt: return static_cast<std::int64_t>(u);
    case Real: return SaturateReal<std::int64_t>(d);
    case Text: return std::strtoll(text.c_str(), nullptr, 10);
    case None: return 0;
    // Bool, Int and Span all keep their value in `i`.
    default: return i;
  }
}

std::uint64_t PlcValue::AsUInt() const {
  switch (kind) {
    case UInt: return u;
    case Real: return SaturateReal<std::uint64_t>(d);
    case Text: return std::strtoull(text.c_str(), nullptr, 10);
    case None: return 0;
    // A negative `i` wraps modulo 2^64 here, whereas Saturate turns it into 0 for unsigned types.
    default: return static_cast<std::uint64_t>(i);
  }
}

std::string PlcValue::ToString() const {
  std::ostringstream out;
  switch (kind) {
    case None: return "";
    case Bool: return i ? "true" : "false";
    case Int: out << i; break;
    case UInt: out << u; break;
    // The stream's default precision keeps six significant digits, so 1234567 is written as
    // 1.23457e+06.
    case Real: out << d; break;
    case Text: return text;
    case Span: out << i << "ms"; break;
  }
  return out.str();
}

bool PlcValue::operator==(const PlcValue& other) const {
  // Values of different kinds are never equal, so Int 1 differs from both UInt 1 and Bool true.
  if (kind != other.kind) return false;
  switch (kind) {
    case None: return true;
    case UInt: return u == other.u;
    case Real: return d == other.d;
    case Text: return text == other.text;
    default: return i == other.i;
  }
}

namespace {

// Brings a value of whatever kind into the range of T: Int 300 becomes 255 as an unsigned char,
// Int 40000 becomes 32767 as a short, and Int -5 becomes 0 as an unsigned type.
template <typename T>
T Saturate(const PlcValue& value) {
  if (value.kind == PlcValue::Real || value.kind == PlcValue::Text) return SaturateReal<T>(value.AsReal());
  if (value.kind == PlcValue::UInt) {
    if (value.u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(value.u);
  }
  std::int64_t i = value.i;
  // The signed and unsigned limits need separate comparisons, because the largest std::uint64_t
  // does not fit into the std::int64_t used in the first branch.
  if (std::numeric_limits<T>::is_signed) {
    if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (i > static_cast<std::int64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  } else {
    // Has to come before the cast below, which would turn -1 into a huge number and so give T's
    // upper limit.
    if (i < 0) return 0;
    if (static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
      return std::numeric_limits<T>::max();
  }
  return static_cast<T>(i);
}

// Picks the Visit overload for the object's data type and widens the datum to 64 bits or double.
// `result` stays empty if none of these overloads runs.
class Loader : public DataModel::VisitorNull {
 public:
  PlcValue result;
  using DataModel::VisitorNull::Visit;
  void Visit(const DataModel::Data<bool>& d) override { result = PlcValue::FromBool(d.GetValue()); }
#define LOAD_INT(T) \
  void Visit(const DataModel::Data<T>& d) override { result = PlcValue::FromInt(d.GetValue()); }
#define LOAD_UINT(T) \
  void Visit(const DataModel::Data<T>& d) override { result = PlcValue::FromUInt(d.GetValue()); }
  LOAD_INT(signed char)
  LOAD_INT(short)
  LOAD_INT(int)
  LOAD_INT(std::int64_t)
  LOAD_UINT(unsigned char)
  LOAD_UINT(unsigned short)
  LOAD_UINT(unsigned int)
  LOAD_UINT(std::uint64_t)
#undef LOAD_INT
#undef LOAD_UINT
  void Visit(const DataModel::Data<float>& d) override { result = PlcValue::FromReal(d.GetValue()); }
  void Visit(const DataModel::Data<double>& d) override { result = PlcValue::FromReal(d.GetValue()); }
  void Visit(const DataModel::Data<DataModel::String>& d) override {
    result = PlcValue::FromText(d.GetValue().GetText());
  }
  void Visit(const DataModel::Data<DataModel::Duration>& d) override {
    result = PlcValue::FromDuration(d.GetValue().milliseconds);
  }
};

// Keeps only a reference to the value, which must therefore outlive the visitor, as it does in
// Store.
class Storer : public DataModel::VisitorNull {
 public:
  explicit Storer(const PlcValue& v) : value(v) {}
  const PlcValue& value;
  using DataModel::VisitorNull::Visit;
  // "true" reads as 0 through AsReal, hence the extra text comparison; "2" counts as true by its
  // number.
  void Visit(DataModel::Data<bool>& d) override { d.SetValue(value.AsReal() != 0 || value.text == "true"); }
#define STORE(T) \
  void Visit(DataModel::Data<T>& d) override { d.SetValue(Saturate<T>(value)); }
  STORE(signed char)
  STORE(short)
  STORE(int)
  STORE(std::int64_t)
  STORE(unsigned char)
  STORE(unsigned short)
  STORE(unsigned int)
  STORE(std::uint64_t)
#undef STORE
  void Visit(DataModel::Data<float>& d) override { d.SetValue(static_cast<float>(value.AsReal())); }
  void Visit(DataModel::Data<double>& d) override { d.SetValue(value.AsReal()); }
  void Visit(DataModel::Data<DataModel::String>& d) override {
    // Held from reading to writing back, so that nobody else who takes this lock can change the
    // datum in between.
    std::lock_guard<DataModel::DataLock> lock(d.GetLock());
    DataModel::String s = d.GetValue();
    s = value.ToString();
    s.FitToCapacity();
    d.SetValue(s);
  }
  void Visit(DataModel::Data<DataModel::Duration>& d) override {
    std::lock_guard<DataModel::DataLock> lock(d.GetLock());
    DataModel::Duration span = d.GetValue();
    // Kinds other than Span count as milliseconds: Real 1500.7 stores 1500, and the text "250"
    // stores 250.
    span.milliseconds = value.kind == PlcValue::Span ? value.i : value.AsInt();
    d.SetValue(span);
  }
};

}  // namespace

PlcValue Load(const DataModel::DataAbs& data) {
  Loader loader;
  data.Accept(loader);
  return loader.result;
}

void Store(DataModel::DataAbs& data, const PlcValue& value) {
  // Without this, an empty value would be stored as 0, false or an empty text.
  if (value.IsEmpty()) return;
  Storer storer(value);
  data.Accept(storer);
}

}  // namespace Simulation
}  // namespace kq
