/*
 * Converts between raw tag values and displayed numbers with a multiplier, a divisor and an
 * offset, where the kind decides whether the offset comes before or after the scaling. The integer
 * overloads compute ten times the result, round it once at the end and clamp it to 64 bits, while
 * the double overloads keep the fraction. FromDisplay undoes the steps in reverse order, so an
 * integer round trip can differ by what rounding lost. Unit texts come from one text source shared
 * by all conversions.
 */
#include "project/format/UnitConversion.h"

#include "utility/ByteOrder.h"

#include <limits>

namespace {
using KPN::Utility::ReadLe16;
using KPN::Utility::ReadLe32;

using Wide = UnitConversion::Wide;

// Results beyond 64 bits are clamped instead of wrapping around.
std::int64_t ClampSigned(Wide v) {
  if (v > Wide(std::numeric_limits<std::int64_t>::max())) return std::numeric_limits<std::int64_t>::max();
  if (v < Wide(std::numeric_limits<std::int64_t>::min())) return std::numeric_limits<std::int64_t>::min();
  return std::int64_t(v);
}

std::uint64_t ClampUnsigned(Wide v) {
  // An unsigned result has no room below zero, so negative results end at 0.
  if (v < 0) return 0;
  if (v > Wide(std::numeric_limits<std::uint64_t>::max())) return std::numeric_limits<std::uint64_t>::max();
  return std::uint64_t(v);
}

// e holds ten times the result; round half away from zero.
Wide RoundTenths(Wide e) { return e >= 0 ? (e + 5) / 10 : (e - 5) / 10; }

UnitConversion::TextSource& InstalledTextSource() {
  static UnitConversion::TextSource source;
  return source;
}

// GetUnitText returns a reference, so the empty text has to outlive the call.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

UnitConversion UnitConversion::FromRecord(const std::uint8_t* r) {
  UnitConversion c;
  c.word0 = ReadLe32(r);
  c.word1 = ReadLe16(r + 4);
  c.kind = r[6];
  c.digits = r[7];
  c.decimals = r[8];
  // Only the lowest bit of this byte counts.
  c.leadingZeros = (r[9] & 1) != 0;
  c.multiplier = std::int32_t(ReadLe32(r + 12));
  c.divisor = ReadLe32(r + 16);
  c.offset = std::int32_t(ReadLe32(r + 20));
  c.unitTextId = ReadLe32(r + 24);
  return c;
}

// The integer conversions, rounded, in a width in which they cannot overflow.
UnitConversion::Wide UnitConversion::ScaledToDisplay(Wide x) const {
  // With kind ScaleThenOffset, multiplier 9, divisor 5 and offset 32, an x of 21 gives 21 * 90 / 5
  // = 378, plus 320 is 698 tenths, rounded to 70.
  if (kind == KindOffsetThenScale) x += offset;
  // The same integer arithmetic in 64 bits whenever it fits, which is
  // nearly always: a 128-bit division is a library call.
  std::int64_t narrow = 0, product = 0;
  if (divisor != 0 && x >= Wide(std::numeric_limits<std::int64_t>::min()) &&
      x <= Wide(std::numeric_limits<std::int64_t>::max()) &&
      !__builtin_mul_overflow(std::int64_t(x), std::int64_t(multiplier) * 10, &product)) {
    // Truncated toward zero like the wide division; a 32-bit division
    // where the magnitude allows, which is several times faster.
    const std::uint64_t magnitude = product < 0 ? std::uint64_t(0) - std::uint64_t(product) : std::uint64_t(product);
    const std::uint64_t quotient =
        magnitude <= 0xFFFFFFFFu ? std::uint32_t(magnitude) / std::uint32_t(divisor) : magnitude / divisor;
    // The product is a multiple of ten and so cannot be the lowest 64-bit value, which keeps its
    // quotient negatable even with divisor 1.
    narrow = product < 0 ? -std::int64_t(quotient) : std::int64_t(quotient);
    const std::int64_t shift = kind == KindScaleThenOffset ? std::int64_t(offset) * 10 : 0;
    // The margin of 5 leaves room for the rounding step. When the sum does not fit, the wide path
    // below starts again from x, which is still unchanged.
    if (!__builtin_add_overflow(narrow, shift, &narrow) && narrow < std::numeric_limits<std::int64_t>::max() - 5 &&
        narrow > std::numeric_limits<std::int64_t>::min() + 5)
      return narrow >= 0 ? (narrow + 5) / 10 : (narrow - 5) / 10;
  }
  // A zero divisor makes the scaled part 0 instead of dividing; an offset that follows the scaling
  // still applies.
  Wide e = divisor == 0 ? Wide(0) : x * multiplier * 10 / Wide(divisor);
  if (kind == KindScaleThenOffset) e += Wide(offset) * 10;
  return RoundTenths(e);
}

UnitConversion::Wide UnitConversion::ScaledFromDisplay(Wide x) const {
  // The offset that was added last is taken off first: 70 - 32 = 38, then 38 * 50 / 9 = 211
  // tenths, rounded to 21.
  if (kind == KindScaleThenOffset) x -= offset;
  Wide e = multiplier == 0 ? Wide(0) : x * Wide(divisor) * 10 / multiplier;
  if (kind == KindOffsetThenScale) e -= Wide(offset) * 10;
  return RoundTenths(e);
}

std::int64_t UnitConversion::ToDisplay(std::int64_t v, bool raw) const {
  return (raw || kind == KindNone) ? v : ClampSigned(ScaledToDisplay(v));
}

std::uint64_t UnitConversion::ToDisplay(std::uint64_t v, bool raw) const {
  return (raw || kind == KindNone) ? v : ClampUnsigned(ScaledToDisplay(v));
}

std::int64_t UnitConversion::FromDisplay(std::int64_t v, bool raw) const {
  return (raw || kind == KindNone) ? v : ClampSigned(ScaledFromDisplay(v));
}

std::uint64_t UnitConversion::FromDisplay(std::uint64_t v, bool raw) const {
  return (raw || kind == KindNone) ? v : ClampUnsigned(ScaledFromDisplay(v));
}

double UnitConversion::ToDisplay(double v, bool raw) const {
  if (raw || kind == KindNone) return v;
  double c = v;
  if (kind == KindOffsetThenScale) c += double(offset);
  // Works in tenths like the integer path but without rounding; the final factor 0.1 brings the
  // result back to units.
  double f = divisor == 0 ? 0.0 : (10.0 * (double(multiplier) * c)) / double(divisor);
  if (kind == KindScaleThenOffset) f += double(offset) * 10.0;
  return f * 0.1;
}

double UnitConversion::FromDisplay(double v, bool raw) const {
  if (raw || kind == KindNone) return v;
  double c = v;
  if (kind == KindScaleThenOffset) c -= double(offset);
  double f = multiplier == 0 ? 0.0 : (10.0 * (double(divisor) * c)) / double(multiplier);
  if (kind == KindOffsetThenScale) f -= double(offset) * 10.0;
  return f * 0.1;
}

const std::string& UnitConversion::GetUnitText() const {
  const TextSource& source = InstalledTextSource();
  // An empty std::function tests false, so before a source is installed the unit text is empty.
  return source ? source(unitTextId) : EmptyText();
}

void UnitConversion::SetTextSource(TextSource source) { InstalledTextSource() = std::move(source); }
