// Stepping a tag's value by 1 or 10 within its limits, in the unit the
// operator sees it in.
#include "sf/Functors.h"
#include "render/FunctionIds.h"

#include "project/ProjectAbs.h"
#include "project/format/ValueFormatter.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "project/values/Value.h"

#include <boost/lexical_cast.hpp>

#include <cstdlib>

namespace SF {

namespace {

// The two limits of a numeric value, as doubles or as 64-bit numbers.
class LimitReader : public NumericValueVisitor<LimitReader> {
 public:
  long double lower = 0, upper = 0;
  bool numeric = false;

  using NumericValueVisitor<LimitReader>::Visit;
  void Visit(NumericValue<bool>&) override {
    lower = 0;
    upper = 1;
    numeric = true;
  }

  template <class T>
  void Numeric(NumericValueBase<T>& v) {
    lower = static_cast<long double>(v.GetLowerLimit());
    upper = static_cast<long double>(v.GetUpperLimit());
    numeric = true;
  }
};

// A number in the displayed unit: what the formatter shows for the value.
template <class W>
W Read(const Value& value);
template <>
double Read<double>(const Value& value) {
  return value.GetDouble();
}
template <>
std::int64_t Read<std::int64_t>(const Value& value) {
  return value.GetInt64();
}
template <>
std::uint64_t Read<std::uint64_t>(const Value& value) {
  return value.GetUInt64();
}

template <class W>
bool Displayed(const Value& value, const ProjectAbs* environment, std::uint16_t conversion, W& out) {
  if (conversion == ValueFormatter::NoConversion) {
    out = Read<W>(value);
    return true;
  }
  std::uint16_t tagConversion = ValueFormatter::NoConversion;
  std::uint8_t format = 0;
  if (environment) environment->FindTagDisplayFormat(&value, tagConversion, format);
  ValueFormatter formatter(&value, format, environment ? environment->GetConversionTable() : nullptr, conversion, 0);
  // Enough places that a step of 1 in the shown unit is not rounded away.
  if (value.IsFloatingPoint() || conversion != ValueFormatter::NoConversion) formatter.SetDecimalPlaces(6);
  try {
    out = boost::lexical_cast<W>(formatter.GetText(true));
    return true;
  } catch (const boost::bad_lexical_cast&) {
    return false;
  }
}

template <class W>
bool Step(Value& tag, const ProjectAbs* environment, std::uint16_t conversion, bool up, W step) {
  LimitReader limits;
  tag.Accept(limits);
  if (!limits.numeric) return false;
  W current;
  if (!Displayed(tag, environment, conversion, current)) return false;
  // The limits in the displayed unit, each through a value of the tag's own kind.
  W lower = static_cast<W>(limits.lower), upper = static_cast<W>(limits.upper);
  if (conversion != ValueFormatter::NoConversion) {
    NumericValue<double> low(static_cast<double>(limits.lower)), high(static_cast<double>(limits.upper));
    Displayed(low, environment, conversion, lower);
    Displayed(high, environment, conversion, upper);
  }
  W next = current;
  if (up) {
    // A step beyond the limit leaves the value as it is.
    if (current <= upper - step) next = current + step;
  } else if (current >= step || static_cast<W>(-1) < 0) {
    if (current >= lower + step) next = current - step;
  }
  if (next == current) return true;
  const bool limitCheck = tag.IsLimitCheckOn();
  tag.EnableLimitCheck(true);
  if (conversion == ValueFormatter::NoConversion) {
    tag.Set(next);
    tag.EnableLimitCheck(limitCheck);
    return true;
  }
  std::uint16_t tagConversion = ValueFormatter::NoConversion;
  std::uint8_t format = 0;
  if (environment) environment->FindTagDisplayFormat(&tag, tagConversion, format);
  ValueFormatter writer(&tag, format, environment ? environment->GetConversionTable() : nullptr, conversion, 0);
  writer.SetText(boost::lexical_cast<std::string>(next));
  tag.EnableLimitCheck(limitCheck);
  return true;
}

}  // namespace

bool IncDecTag::operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase*, std::int16_t, Caller,
                           Completion&) const {
  Value* tag = GetInternalValue(first.GetNumber());
  if (!tag || !tag->IsNumeric() || id < Ids::IncDecTagFirst || id > Ids::IncDecTagLast) return false;
  // The four ids: down 1, down 10, up 1, up 10.
  const bool up = id >= Ids::IncDecTagFirst + 2;
  const unsigned step = (id - Ids::IncDecTagFirst) % 2 == 1 ? 10 : 1;
  const std::uint16_t conversion = static_cast<std::uint16_t>(second.GetNumber());
  if (tag->IsFloatingPoint()) return Step<double>(*tag, environment, conversion, up, double(step));
  if (tag->IsSigned()) return Step<std::int64_t>(*tag, environment, conversion, up, std::int64_t(step));
  return Step<std::uint64_t>(*tag, environment, conversion, up, std::uint64_t(step));
}

}  // namespace SF
