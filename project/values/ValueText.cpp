/*
 * Converts values to text and back by asking the value for its kind and then using the matching
 * getter or setter. Streams are set to the classic locale, so the process's global locale cannot
 * change the decimal sign or add digit grouping. SetValueFromText follows the value's own type,
 * while SetValueFromIntegerText lets the text decide which setter is called.
 */
#include "project/values/ValueText.h"

#include "project/values/Value.h"

#include <boost/lexical_cast.hpp>

#include <locale>
#include <sstream>

namespace {

// Returns only whether the value accepted the number, not whether the text was fully read: "12 kg"
// stores 12 and the rest is ignored.
template <class T>
bool SetExtracted(Value& value, std::istringstream& in) {
  T number = 0;
  // Nothing readable leaves 0; an overflow leaves the nearest limit.
  in >> number;
  return value.Set(number);
}

// True means the whole text parsed as T, even if the value then refused the number, so a refusal
// does not lead the caller on to the next type.
template <class T>
bool TryLexical(Value& value, const std::string& text) {
  T number;
  if (!boost::conversion::try_lexical_convert(text, number)) return false;
  value.Set(number);
  return true;
}

}  // namespace

std::string ValueToString(const Value& value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  if (value.IsBool())
    out << (value.GetBool() ? "1" : "0");
  else if (value.IsFloatingPoint()) {
    // The stream's default precision of six significant digits applies to both widths: 1234567.0
    // becomes 1.23457e+06.
    if (value.GetSize() == 4)
      out << value.GetFloat();
    else
      out << value.GetDouble();
  } else if (value.IsNumeric()) {
    if (value.IsSigned())
      out << value.GetInt64();
    else
      out << value.GetUInt64();
  }
  if (value.IsString()) {
    if (const StringValue* text = dynamic_cast<const StringValue*>(&value)) out << text->GetText();
  }
  return out.str();
}

bool SetValueFromText(Value& value, const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  if (value.IsBool()) {
    if (text == "0") return value.Set(false);
    if (text == "1") return value.Set(true);
    return false;
  }
  if (value.IsFloatingPoint()) {
    const bool single = value.GetSize() == 4;
    // A lone minus sign stores zero but returns false; through SetExtracted it would return the
    // setter's result instead.
    if (text == "-") {
      if (single)
        value.Set(0.0f);
      else
        value.Set(0.0);
      return false;
    }
    return single ? SetExtracted<float>(value, in) : SetExtracted<double>(value, in);
  }
  if (value.IsNumeric()) {
    if (value.IsSigned()) {
      if (text == "-") {
        value.Set(std::int64_t(0));
        return false;
      }
      return SetExtracted<std::int64_t>(value, in);
    }
    return SetExtracted<std::uint64_t>(value, in);
  }
  if (value.IsString()) {
    if (StringValue* target = dynamic_cast<StringValue*>(&value)) return target->SetText(text);
  }
  return false;
}

// The first type that parses wins: "12" goes in as a signed integer, "1.5" fails there and goes in
// as a float.
bool SetValueFromIntegerText(Value& value, const std::string& text) {
  if (value.IsString()) {
    value.Set(text);
    return true;
  }
  // Float comes before unsigned: a decimal integer above the signed 64-bit
  // range is stored through the float setter.
  return TryLexical<std::int64_t>(value, text) || TryLexical<float>(value, text) ||
         TryLexical<std::uint64_t>(value, text) || TryLexical<double>(value, text);
}

boost::movelib::unique_ptr<StringValue> MakeLocalStringValue(std::uint16_t maximumLength,
                                                             DataModel::StrEncoding::Type encoding) {
  boost::movelib::unique_ptr<StringValue> value(new StringValue(maximumLength, encoding));
  value->SetInternal(true);
  value->SetLocal(true);
  value->SetUserLogged(false);
  return value;
}
