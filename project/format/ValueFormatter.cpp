/*
 * Formats a value as text and parses operator text back into a value. GetText looks up the current
 * conversion entry, converts the number and picks a writer by value type and format code; the
 * result stays in m_text, and the returned reference changes with the next call. ParseInto and
 * ParseToText go the opposite way, reading the number first and then undoing the conversion. The
 * value sits in m_value or m_sharedValue, and GetValue hides which. Formatting and parsing note
 * the entry they used, which IsConversionChanged compares with the group's current one.
 */
#include "project/format/ValueFormatter.h"

#include "project/format/BcdConversion.h"
#include "project/format/ConversionTable.h"
#include "project/format/TimeFormats.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "project/values/ValueText.h"
#include "utility/StringFunctions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

namespace {

using KPN::Utility::OptionalOwner;

// Maps a byte size to a column of the digit tables; a size other than 1, 2 or 4 counts as 8 bytes.
std::size_t SizeIndex(unsigned size) {
  switch (size) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    default: return 3;
  }
}

// Most digits the largest magnitude of a size has in a base.
unsigned DigitLimit(std::uint8_t code, unsigned size, bool isSigned) {
  // A signed byte reaches 128 in magnitude, hence 3 digits. Signed and unsigned differ only at 8
  // bytes, where the magnitudes need 19 and 20 digits.
  static const unsigned decimalSigned[4] = {3, 5, 10, 19};
  static const unsigned decimalUnsigned[4] = {3, 5, 10, 20};
  static const unsigned hex[4] = {2, 4, 8, 16};
  static const unsigned octal[4] = {3, 6, 11, 22};
  const std::size_t i = SizeIndex(size);
  switch (code) {
    case NumberFormat::Hex: return hex[i];
    case NumberFormat::Octal: return octal[i];
    default: return isSigned ? decimalSigned[i] : decimalUnsigned[i];
  }
}

// The digits of magnitude in base 16, 8 or 10, written backwards so that
// they end at end; returns where they begin.
char* WriteDigits(char* end, std::uint64_t magnitude, unsigned base) {
  static const char digits[] = "0123456789ABCDEF";
  // The loops test after writing, so 0 still yields one digit. The caller's buffer must hold 22
  // characters in front of end, the octal length of a full 64-bit number.
  char* p = end;
  switch (base) {
    case 16:
      do {
        *--p = digits[magnitude & 15u];
        magnitude >>= 4;
      } while (magnitude != 0);
      break;
    case 8:
      do {
        *--p = char('0' + (magnitude & 7u));
        magnitude >>= 3;
      } while (magnitude != 0);
      break;
    default:
      do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude != 0);
      break;
  }
  return p;
}

// The text of a number body of zeros followed by length digits: the sign in
// front and, with decimals, the point before the last decimals characters
// when the body is long enough to hold them.
void Compose(std::string& text, bool negative, std::size_t zeros, const char* digits, std::size_t length,
             unsigned decimals) {
  const std::size_t body = zeros + length;
  // With two decimals, the digit 5 behind two zeros is the body 005 and comes out as 0.05. A body
  // shorter than the decimals is written without a point.
  const bool point = decimals != 0 && decimals <= body;
  text.resize((negative ? 1 : 0) + body + (point ? 1 : 0));
  char* out = &text[0];
  if (negative) *out++ = '-';
  // The body is zeros then digits; the point splits it after whole.
  const std::size_t whole = point ? body - decimals : body;
  auto put = [&](std::size_t from, std::size_t to) {  // body characters [from, to)
    // A range may cross from the zeros into the digits, so the zero part is written first and from
    // moves up to the border. Digit positions are then counted from the end of the zeros.
    if (from < zeros) {
      const std::size_t z = std::min(to, zeros) - from;
      std::memset(out, '0', z);
      out += z;
      from += z;
    }
    if (from < to) {
      std::memcpy(out, digits + (from - zeros), to - from);
      out += to - from;
    }
  };
  put(0, whole);
  if (point) {
    *out++ = '.';
    put(whole, body);
  }
}

// The bits of the value's size, cut to the highest set bit, or to the
// digits asked for with leading zeros, but never below the decimals and a
// leading digit.
void WriteBinary(std::string& text, bool negative, std::uint64_t magnitude, unsigned size, bool leadingZeros,
                 unsigned digits, unsigned decimals) {
  const unsigned bits = 8 * (size == 1 || size == 2 || size == 4 ? size : 8);
  // A shift by 64 is undefined in C++, so the full width skips the mask.
  const std::uint64_t shown = bits == 64 ? magnitude : magnitude & ((std::uint64_t(1) << bits) - 1);
  unsigned highest = 1;
  // __builtin_clzll is undefined for 0, so zero keeps the preset single bit and shows as 0.
  if (shown != 0) highest = 64 - static_cast<unsigned>(__builtin_clzll(shown));
  std::size_t keep = highest;
  if (leadingZeros && highest < digits) keep = digits;
  if (keep < decimals) keep = decimals + 1;
  // This cap comes last, so that neither digits nor decimals can push keep beyond the value's bits
  // or the 64 characters of buf.
  if (keep > bits) keep = bits;
  char buf[64];
  for (std::size_t i = 0; i < keep; ++i) buf[keep - 1 - i] = ((shown >> i) & 1u) ? '1' : '0';
  Compose(text, negative, 0, buf, keep, decimals);
}

// The number formats Decimal to Bcd and DecimalFixed of an integer
// magnitude: the digits cut to the most the value's size can have, padded
// with zeros to the digits asked for (or to one before the point), the
// implied decimal point, the sign.
void WriteInteger(std::string& text, std::uint8_t code, bool negative, std::uint64_t magnitude, unsigned size,
                  bool isSigned, bool leadingZeros, unsigned digits, unsigned decimals) {
  unsigned base = 10;
  switch (code) {
    case NumberFormat::Hex: base = 16; break;
    case NumberFormat::Octal: base = 8; break;
    case NumberFormat::Binary: WriteBinary(text, negative, magnitude, size, leadingZeros, digits, decimals); return;
    default: break;
  }
  char buf[32];
  char* const end = buf + sizeof buf;
  const char* first = WriteDigits(end, magnitude, base);
  std::size_t count = static_cast<std::size_t>(end - first);
  const unsigned limit = DigitLimit(code, size, isSigned);
  // The lowest digits stay and the highest are dropped, because first moves towards end.
  if (count > limit) {
    first = end - limit;
    count = limit;
  }
  // With 5 digits, 2 decimals and leading zeros, 42 is padded to 00042 and shown as 000.42.
  // Without leading zeros it gets only the one zero in front of the point and shows as 0.42.
  const std::size_t need = digits > decimals ? digits : std::size_t(decimals) + 1;
  std::size_t zeros = 0;
  if (count < need) {
    if (leadingZeros)
      zeros = need - count;
    else if (count <= decimals)
      zeros = std::size_t(decimals) + 1 - count;
  }
  Compose(text, negative, zeros, first, count, decimals);
}

// Codes 6 and 7 and those above DecimalFixed are neither integer nor time codes; integers then
// format as an empty text and parse as 0.
bool IsIntegerCode(std::uint8_t code) { return code <= NumberFormat::Bcd || code == NumberFormat::DecimalFixed; }

bool IsTimeCode(std::uint8_t code) {
  return code == NumberFormat::MinSec || (code >= NumberFormat::PatternHMS && code <= NumberFormat::PatternMS);
}

void MaskInPlace(std::string& text) { text = KPN::Utility::MaskText(text); }

template <class T>
T ReadNumber(const std::string& text, std::ios_base& (*base)(std::ios_base&) = std::dec) {
  std::istringstream in(text);
  // The classic locale keeps the global locale's decimal comma or digit grouping out of the
  // reading. Text that does not begin with a number gives 0, and reading stops at the first
  // character that does not fit, so 12x gives 12.
  in.imbue(std::locale::classic());
  T number = 0;
  in >> base >> number;
  return number;
}

std::uint64_t ParseBinaryText(const std::string& text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  std::uint64_t number = 0;
  // Stops at a blank and takes any character other than 1 as a 0 bit. Beyond 64 digits the first
  // ones are shifted out.
  for (; i < text.size() && text[i] != ' '; ++i) number = (number << 1) | (text[i] == '1' ? 1u : 0u);
  // The unsigned negation wraps, and the cast to a signed type in ParseInteger brings the sign
  // back: -101 gives -5.
  return negative ? std::uint64_t(0) - number : number;
}

// Removes the first occurrence of c.
void EraseFirst(std::string& text, char c) {
  const std::size_t pos = text.find(c);
  if (pos != std::string::npos) text.erase(pos, 1);
}

template <class T>
T ParseInteger(bool raw, std::uint8_t code, const std::string& input) {
  std::string text = input;
  // Undoes what the writers inserted. The decimal point is only implied in an integer, so 12.34 is
  // read as 1234; a MinSec text such as 1:30 becomes the packed 130.
  if (code >= NumberFormat::PatternHMS && code <= NumberFormat::PatternMS)
    text = TimeFormat::StripToDigits(text);
  else if (code == NumberFormat::MinSec)
    EraseFirst(text, ':');
  else
    EraseFirst(text, '.');
  switch (code) {
    case NumberFormat::Decimal:
    case NumberFormat::DecimalFixed: return ReadNumber<T>(text);
    case NumberFormat::Hex: return ReadNumber<T>(text, std::hex);
    case NumberFormat::Octal: return ReadNumber<T>(text, std::oct);
    case NumberFormat::Binary: return T(ParseBinaryText(text));
    // Counterpart of the BcdToBinary step in FormatInteger: the operator types decimal digits and
    // the value holds them as BCD.
    case NumberFormat::Bcd: return KPN::Utility::BinaryToBcd(ReadNumber<T>(text));
    case NumberFormat::MinSec:
    case NumberFormat::PatternHMS:
    case NumberFormat::PatternSMs:
    case NumberFormat::PatternMSMs:
    case NumberFormat::PatternHM:
    case NumberFormat::PatternMS: return TimeFormat::UnpackTimeCode(ReadNumber<T>(text), code, raw);
    default: return 0;
  }
}

template <class T>
T ParseFloating(std::uint8_t code, const std::string& text) {
  // Floating values are read as plain decimal numbers under Decimal, MinSec and codes 8 to 13.
  // Hex, Octal, Binary, Bcd and the codes 6 and 7 give 0.
  if (code == NumberFormat::Decimal || code == NumberFormat::MinSec || code >= NumberFormat::PatternHMS) {
    if (code > NumberFormat::DecimalFixed) return 0;
    return ReadNumber<T>(text);
  }
  return 0;
}

template <class T>
void WriteNumberText(std::string& out, T number) {
  std::ostringstream stream;
  // Keeps the number free of a locale's grouping and decimal comma.
  stream.imbue(std::locale::classic());
  stream << number;
  out = stream.str();
}

bool IsLoneSign(const std::string& text) { return text == "-"; }

}  // namespace

std::int64_t ParseSigned(bool raw, std::uint8_t numberFormat, const std::string& text) {
  return ParseInteger<std::int64_t>(raw, numberFormat, text);
}

std::uint64_t ParseUnsigned(bool raw, std::uint8_t numberFormat, const std::string& text) {
  return ParseInteger<std::uint64_t>(raw, numberFormat, text);
}

// The unnamed first flag has no effect on floating values; raw matters for the time codes of
// integers.
double ParseDouble(bool, std::uint8_t numberFormat, const std::string& text) {
  return ParseFloating<double>(numberFormat, text);
}

float ParseFloat(bool, std::uint8_t numberFormat, const std::string& text) {
  return ParseFloating<float>(numberFormat, text);
}

std::int64_t ParseDuration(std::uint8_t numberFormat, const std::string& text) {
  if (numberFormat < NumberFormat::PatternHMS || numberFormat > NumberFormat::PatternMS) return 0;
  // A text of 01:02 under PatternHM is stripped to 102 and unpacked to 3600000 + 120000 = 3720000
  // ms.
  return TimeFormat::UnpackDuration(ReadNumber<std::int64_t>(TimeFormat::StripToDigits(text)), numberFormat);
}

ValueFormatter::ValueFormatter(std::uint32_t tagId, std::uint8_t numberFormat, const ConversionTable* table,
                               std::uint16_t conversionIndex, std::uint8_t unitDisplayMode)
    : m_conversionTable(table),
      m_conversionIndex(conversionIndex),
      m_numberFormat(numberFormat),
      m_unitDisplayMode(unitDisplayMode) {
  // Without an installed store m_value stays empty, and GetText then returns an empty text.
  if (ValueStoreAbs* store = ValueStoreAbs::Installed()) m_value = OptionalOwner<Value>::Borrow(store->GetValue(tagId));
}

// Takes the password mode along, any non-zero value switching it on; for formatters built with the
// other constructors it is set through SetPasswordMode.
ValueFormatter::ValueFormatter(OptionalOwner<Value>&& value, std::uint8_t passwordMode, std::uint8_t numberFormat)
    : m_value(std::move(value)),
      m_conversionIndex(0),
      m_numberFormat(numberFormat),
      m_passwordMode(passwordMode != 0) {}

// Accepts a const value but keeps it writable, because SetText and AssignValueFrom write through
// the same pointer. Whoever passes an object that is really const must not call those two on this
// formatter.
ValueFormatter::ValueFormatter(const Value* value, std::uint8_t numberFormat, const ConversionTable* table,
                               std::uint16_t conversionIndex, std::uint8_t unitDisplayMode)
    : m_value(OptionalOwner<Value>::Borrow(const_cast<Value*>(value))),
      m_conversionTable(table),
      m_conversionIndex(conversionIndex),
      m_numberFormat(numberFormat),
      m_unitDisplayMode(unitDisplayMode) {}

// The value goes to m_sharedValue and m_value stays empty, which is what makes GetValue fall
// through to the shared one.
ValueFormatter::ValueFormatter(const boost::shared_ptr<Value>& value, std::uint8_t numberFormat,
                               const ConversionTable* table, std::uint16_t conversionIndex,
                               std::uint8_t unitDisplayMode)
    : m_sharedValue(value),
      m_conversionTable(table),
      m_conversionIndex(conversionIndex),
      m_numberFormat(numberFormat),
      m_unitDisplayMode(unitDisplayMode) {}

// Takes the value over from the caller; Clone hands its copy to a new formatter this way.
ValueFormatter::ValueFormatter(boost::movelib::unique_ptr<Value> value, std::uint8_t numberFormat,
                               const ConversionTable* table, std::uint16_t conversionIndex,
                               std::uint8_t unitDisplayMode)
    : m_value(std::move(value)),
      m_conversionTable(table),
      m_conversionIndex(conversionIndex),
      m_numberFormat(numberFormat),
      m_unitDisplayMode(unitDisplayMode) {}

ValueFormatter::~ValueFormatter() {
  m_text.clear();
  ReleaseValue();
}

void ValueFormatter::ReleaseValue() {
  m_sharedValue.reset();
  m_value.Reset();
}

Value* ValueFormatter::GetValue() const { return m_value ? m_value.Get() : m_sharedValue.get(); }

// Fetches entry and index in one look-up so that they belong together. A failed look-up keeps the
// index noted last.
const UnitConversion* ValueFormatter::LookUpEntry() {
  if (!m_conversionTable) return nullptr;
  std::uint16_t index = NoEntry;
  const UnitConversion* entry = m_conversionTable->GetEntry(m_conversionIndex, index);
  if (entry) m_lastEntryIndex = index;
  return entry;
}

// Writes a number that is already converted into m_text. The size sets the digit limits and the
// binary width, so it must describe the number passed in, which after a conversion is no longer
// the tag's own type.
template <class T>
void ValueFormatter::FormatInteger(T v, unsigned size, bool leadingZeros, unsigned digits, unsigned decimals) {
  const std::uint8_t code = m_numberFormat;
  if (IsIntegerCode(code)) {
    // Decoded before sign and magnitude are taken, as both belong to the decoded number.
    if (code == NumberFormat::Bcd) v = KPN::Utility::BcdToBinary(v);
    const bool negative = std::is_signed<T>::value && v < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    WriteInteger(m_text, code, negative, magnitude, size, std::is_signed<T>::value, leadingZeros, digits, decimals);
  } else if (IsTimeCode(code)) {
    TimeFormat::FormatTimeCode(m_text, v, code, raw, leadingZeros, digits);
  } else {
    m_text.clear();
  }
}

void ValueFormatter::FormatFloating(double x, bool leadingZeros, unsigned digits, unsigned decimals) {
  const std::uint8_t code = m_numberFormat;
  // Floating values have only decimal layouts: Hex, Octal, Binary, Bcd and the time codes show 0,
  // while codes 6, 7 and those above DecimalFixed show nothing.
  if (code != NumberFormat::Decimal && code != NumberFormat::DecimalFixed) {
    if (code == 6 || code == 7 || code > NumberFormat::DecimalFixed)
      m_text.clear();
    else
      m_text = "0";
    return;
  }
  // Fixed notation without the C library's locale, which could put a comma
  // where the operator expects the point.
  char buf[640];  // the largest double, a point and 255 decimals
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, int(decimals));
  if (r.ec != std::errc()) {
    m_text.clear();
    return;
  }
  m_text.assign(buf, r.ptr);
  // Infinity and NaN are written as words and must not get zeros in front.
  if (leadingZeros && std::isfinite(x)) {
    std::size_t width = digits;
    // The point, and below it the sign, take columns beyond the digits. With 5 digits and 2
    // decimals, 3.5 becomes 003.50 and -3.5 becomes -003.50.
    if (decimals != 0) width = std::max(digits, decimals) + 1;
    if (x < 0.0) ++width;
    // The sign is looked up in the text and not in x, because negative zero prints a minus
    // although x < 0.0 is false.
    const std::size_t sign = (!m_text.empty() && m_text[0] == '-') ? 1 : 0;
    if (m_text.size() < width) m_text.insert(sign, width - m_text.size(), '0');
  }
}

const std::string& ValueFormatter::GetText(bool unmasked) {
  Value* value = GetValue();
  if (!value) {
    m_text.clear();
    return m_text;
  }
  const UnitConversion* entry = LookUpEntry();
  bool leadingZeros = entry ? entry->leadingZeros : false;
  const unsigned digits = entry ? entry->digits : 0;
  unsigned decimals = entry ? entry->decimals : 0;
  // This format brings its own number of decimals, which replaces the entry's.
  if (m_numberFormat == NumberFormat::DecimalFixed) decimals = m_decimalPlaces;
  if (raw && IsIntegerCode(m_numberFormat)) leadingZeros = false;

  if (value->IsBool()) {
    m_text = value->GetBool() ? "1" : "0";
  } else if (value->IsFloatingPoint()) {
    double x = value->GetDouble();
    if (entry) x = entry->ToDisplay(x, raw);
    FormatFloating(x, leadingZeros, digits, decimals);
  } else if (value->IsNumeric()) {
    if (entry) {
      // A negative multiplier or offset can make the shown number of an
      // unsigned value negative, so it takes the signed road as well.
      if (value->IsSigned() || entry->HasNegativeOffset() ||
          (entry->kind != UnitConversion::KindNone && entry->multiplier < 0)) {
        const std::int64_t v = value->IsSigned() ? value->GetInt64() : static_cast<std::int64_t>(value->GetUInt64());
        // Size 8 and not the tag's size: a byte of 200 multiplied by 10 gives 2000, which the
        // three digits of a byte would cut to 000.
        FormatInteger<std::int64_t>(entry->ToDisplay(v, raw), 8, leadingZeros, digits, decimals);
      } else {
        FormatInteger<std::uint64_t>(entry->ToDisplay(value->GetUInt64(), raw), 8, leadingZeros, digits, decimals);
      }
    } else if (value->IsDuration()) {
      // Reached only without an entry; with one, a duration is converted and written like any
      // other integer.
      TimeFormat::FormatDuration(m_text, m_numberFormat, value->GetInt64());
    } else if (value->IsSigned()) {
      FormatInteger<std::int64_t>(value->GetInt64(), value->GetSize(), leadingZeros, digits, decimals);
    } else {
      FormatInteger<std::uint64_t>(value->GetUInt64(), value->GetSize(), leadingZeros, digits, decimals);
    }
  } else if (value->IsString()) {
    m_text = ValueToString(*value);
  }

  // Masking comes after the formatting, so it covers all value types. The fixed mask has four
  // characters whatever the length of the text.
  if (m_passwordMode && !unmasked) {
    if (m_fixedMask)
      m_text = "****";
    else
      MaskInPlace(m_text);
  }
  return m_text;
}

std::string& ValueFormatter::GetDisplayText(std::string& out) {
  out.clear();
  const UnitConversion* entry = m_conversionTable ? m_conversionTable->GetEntry(m_conversionIndex) : nullptr;
  if (!entry) {
    // Without an entry there is no unit, so UnitOnly leaves the text empty and the other modes
    // show the bare value.
    if (m_unitDisplayMode != UnitDisplay::UnitOnly) out = GetText(false);
    return out;
  }
  const std::string& unit = entry->GetUnitText();
  // Called for UnitOnly as well, which also notes the entry in use, so IsConversionChanged works
  // in that mode too.
  const std::string& value = GetText(false);
  switch (m_unitDisplayMode) {
    case UnitDisplay::UnitOnly: out = unit; break;
    case UnitDisplay::UnitAboveValue: out = unit + '\n' + value; break;
    case UnitDisplay::ValueAboveUnit: out = value + '\n' + unit; break;
    // An empty unit leaves no stray blank beside the value; the two modes with a line break keep
    // their break.
    case UnitDisplay::ValueThenUnit: out = unit.empty() ? value : value + ' ' + unit; break;
    case UnitDisplay::UnitThenValue: out = unit.empty() ? value : unit + ' ' + value; break;
    default: out = value; break;
  }
  return out;
}

std::string& ValueFormatter::GetConversionText(std::string& out) const {
  const UnitConversion* entry = GetConversion();
  if (entry)
    out = entry->GetUnitText();
  else
    out.clear();
  return out;
}

// Leaves m_lastEntryIndex alone, so asking for the conversion does not hide a pending change from
// IsConversionChanged.
const UnitConversion* ValueFormatter::GetConversion() const {
  return m_conversionTable ? m_conversionTable->GetEntry(m_conversionIndex) : nullptr;
}

std::uint16_t ValueFormatter::GetConversionEntryIndex() const {
  return m_conversionTable ? m_conversionTable->GetEntryIndex(m_conversionIndex) : NoEntry;
}

// Compares the group's choice with the entry used last. Once true, it stays true until GetText or
// a parse looks the entry up again or the group is switched back.
bool ValueFormatter::IsConversionChanged() const {
  if (!m_conversionTable) return false;
  const ConversionGroup* group = m_conversionTable->GetGroup(m_conversionIndex);
  // A current position outside the alternatives counts as no change, since it leads to no entry to
  // show.
  if (!group || group->GetCurrent() >= group->GetAlternatives().size()) return false;
  return group->GetCurrentEntryIndex() != m_lastEntryIndex;
}

std::uint8_t ValueFormatter::GetDecimalPlaces() const {
  // The two digits after the colon count as decimals here, whatever the entry says.
  if (m_numberFormat == NumberFormat::MinSec) return 2;
  const UnitConversion* entry = GetConversion();
  return entry ? entry->decimals : 0;
}

// Only stores the new settings; m_text keeps the old form until GetText runs again.
void ValueFormatter::SetConversion(const ConversionTable* table, std::uint16_t conversionIndex,
                                   std::uint8_t numberFormat) {
  m_conversionTable = table;
  m_conversionIndex = conversionIndex;
  m_numberFormat = numberFormat;
}

void ValueFormatter::SetPasswordMode(bool passwordMode, bool fixedMask) {
  m_passwordMode = passwordMode;
  m_fixedMask = fixedMask;
}

// Password mode, mask and the decimals of DecimalFixed are not taken over, nor is the value.
void ValueFormatter::CopyFormat(const ValueFormatter* other) {
  if (!other) return;
  m_unitDisplayMode = other->m_unitDisplayMode;
  m_conversionTable = other->m_conversionTable;
  m_conversionIndex = other->m_conversionIndex;
  m_numberFormat = other->m_numberFormat;
}

// The new formatter holds its own copy of the value, so parsing into it leaves the original value
// unchanged. Without a value the result is null.
std::unique_ptr<ValueFormatter> ValueFormatter::Clone() const {
  const Value* value = GetValue();
  if (!value) return nullptr;
  return std::make_unique<ValueFormatter>(value->Clone(), m_numberFormat, m_conversionTable, m_conversionIndex,
                                          m_unitDisplayMode);
}

bool ValueFormatter::AssignValueFrom(const ValueFormatter& other) {
  Value* target = GetValue();
  const Value* source = other.GetValue();
  if (!target || !source) return false;
  return source->AssignTo(*target);
}

bool ValueFormatter::SetText(const std::string& text) {
  Value* target = GetValue();
  return ParseInto(target, text);
}

// The formatter's own value decides how the text is read, while the result goes to target, which
// may be another object. The return value reports whether a number was accepted, either from Set
// or false for a half-typed text.
bool ValueFormatter::ParseInto(Value*& target, const std::string& text) {
  const Value* value = GetValue();
  if (!value || !target) return false;
  if (const UnitConversion* entry = LookUpEntry()) {
    if (value->IsFloatingPoint()) {
      // A lone sign or point is input that has only begun: the target gets 0, but the caller
      // learns that there is no number yet.
      if (text == "-" || text == ".") {
        target->Set(0.0);
        return false;
      }
      // The reverse of GetText: the text gives the displayed number, and FromDisplay turns it into
      // the raw one.
      return target->Set(entry->FromDisplay(ParseDouble(raw, m_numberFormat, text), raw));
    }
    if (value->IsNumeric()) {
      if (IsLoneSign(text)) {
        target->Set(static_cast<unsigned char>(0));
        return false;
      }
      // The signed or unsigned parser also selects the FromDisplay overload and with it the range
      // the result is clamped to.
      if (value->IsSigned()) return target->Set(entry->FromDisplay(ParseSigned(raw, m_numberFormat, text), raw));
      return target->Set(entry->FromDisplay(ParseUnsigned(raw, m_numberFormat, text), raw));
    }
  }
  // Reached without an entry, and also for values an entry does not apply to, such as strings.
  if (value->IsFloatingPoint()) {
    if (IsLoneSign(text)) {
      target->Set(0.0);
      return false;
    }
    // A 4-byte value is parsed directly as float, so the text is rounded once and not first to
    // double.
    if (value->GetSize() == 4) return target->Set(ParseFloat(raw, m_numberFormat, text));
    return target->Set(ParseDouble(raw, m_numberFormat, text));
  }
  if (value->IsNumeric()) {
    // Durations come before the test for a lone sign; for them a single minus is stripped, fails
    // to read as a number and sets 0.
    if (value->IsDuration()) return target->Set(ParseDuration(m_numberFormat, text));
    if (IsLoneSign(text)) return target->Set(static_cast<unsigned char>(0));
    if (value->IsSigned()) return target->Set(ParseSigned(raw, m_numberFormat, text));
    return target->Set(ParseUnsigned(raw, m_numberFormat, text));
  }
  return SetValueFromText(*target, text);
}

// Follows ParseInto branch by branch but writes the raw number as plain text and leaves the value
// alone. A change to one of the two usually belongs in the other as well, or a text would give
// different results depending on the path taken.
bool ValueFormatter::ParseToText(const std::string& text, std::string& out) {
  const Value* value = GetValue();
  if (!value) return false;
  if (const UnitConversion* entry = LookUpEntry()) {
    if (value->IsFloatingPoint()) {
      if (text == "-" || text == ".") {
        out = "0";
        return false;
      }
      // The text holds the number in the tag's own units and without display format: if 25 is
      // shown as 77, entering 77 gives 25.
      WriteNumberText(out, entry->FromDisplay(ParseDouble(raw, m_numberFormat, text), raw));
      return true;
    }
    if (value->IsNumeric()) {
      if (IsLoneSign(text)) {
        out = "0";
        return false;
      }
      if (value->IsSigned())
        WriteNumberText(out, entry->FromDisplay(ParseSigned(raw, m_numberFormat, text), raw));
      else
        WriteNumberText(out, entry->FromDisplay(ParseUnsigned(raw, m_numberFormat, text), raw));
      return true;
    }
  }
  if (value->IsFloatingPoint()) {
    if (IsLoneSign(text)) {
      out = "0";
      return false;
    }
    if (value->GetSize() == 4)
      WriteNumberText(out, ParseFloat(raw, m_numberFormat, text));
    else
      WriteNumberText(out, ParseDouble(raw, m_numberFormat, text));
    return true;
  }
  if (value->IsNumeric()) {
    if (value->IsDuration()) {
      WriteNumberText(out, ParseDuration(m_numberFormat, text));
      return true;
    }
    if (IsLoneSign(text)) {
      // Without a conversion a lone sign counts as a finished 0 for integers, whereas floating
      // values report false.
      out = "0";
      return true;
    }
    if (value->IsSigned())
      WriteNumberText(out, ParseSigned(raw, m_numberFormat, text));
    else
      WriteNumberText(out, ParseUnsigned(raw, m_numberFormat, text));
    return true;
  }
  // Values that are neither floating nor numeric take the text unchanged.
  out = text;
  return true;
}
