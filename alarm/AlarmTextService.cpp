/*
 * Builds the operator's text for an entry: it fetches the alarm text, looks for the placeholder
 * and puts the entry's value there. The value is the one recorded in the entry, not the tag's
 * present one; the watched tag supplies just the type and the display format. To reach the
 * formatter, the recorded bits are first set into one of three holder values. The const methods
 * write these holders, so calls on one service must not overlap.
 */
#include "alarm/AlarmTextService.h"

#include "project/format/TagDisplayFormatMap.h"
#include "project/format/ValueFormatter.h"
#include "project/values/NumericValue.h"

#include <boost/make_shared.hpp>

namespace Alarm {

namespace {

// Three characters long; GetText replaces exactly that many.
const char Placeholder[] = "<%>";
const std::uint8_t DisplayValueAndUnit = 4;

template <class T>
std::unique_ptr<NumericValue<T>> MakeLocalNumericValue() {
  std::unique_ptr<NumericValue<T>> value(new NumericValue<T>(T()));
  value->SetInternal(true);
  value->SetLocal(true);
  return value;
}

}  // namespace

// The display formats may be null, and FormatValue then uses its defaults. An empty text source is
// replaced by a null object, here and in SetTextSource, so m_texts can be used without a check.
AlarmTextService::AlarmTextService(const TagDisplayFormatMap* displayFormats, const ConversionTable* conversionTable,
                                   const boost::shared_ptr<TextSourceAbs>& texts)
    : m_displayFormats(displayFormats),
      m_conversionTable(conversionTable),
      m_doubleHolder(MakeLocalNumericValue<double>()),
      m_intHolder(MakeLocalNumericValue<int>()),
      m_unsignedHolder(MakeLocalNumericValue<unsigned int>()),
      m_texts(texts ? texts : boost::make_shared<TextSourceNull>()) {}

// Defined here because the header only declares NumericValue, and the unique pointers need the
// complete type to delete their holders.
AlarmTextService::~AlarmTextService() {}

void AlarmTextService::SetTextSource(const boost::shared_ptr<TextSourceAbs>& texts) {
  m_texts = texts ? texts : boost::make_shared<TextSourceNull>();
}

std::string AlarmTextService::GetText(const Alarm& entry) const {
  std::string text = m_texts->GetAlarmText(entry.GetTextId());
  // An entry without a value keeps the placeholder in its text. Otherwise just the first
  // placeholder is replaced, and the inserted text is not searched again.
  if (!entry.HasValue()) return text;
  const std::size_t at = text.find(Placeholder);
  if (at == std::string::npos) return text;
  const std::string value = entry.IsValueFormatted() ? GetValueText(entry) : m_texts->GetProjectText(entry.GetValue());
  text.replace(at, 3, value);
  return text;
}

std::string AlarmTextService::GetValueText(const Alarm& entry) const {
  const Value* watched = entry.GetWatchedValue();
  if (!watched) return std::string();
  // The type tests follow the order in which Alarm::TakeValue stored the bits. 0xFFFFFFFF reads as
  // -1 for a signed tag and as 4294967295 for an unsigned one.
  if (watched->IsFloatingPoint()) {
    m_doubleHolder->Set(static_cast<double>(entry.GetValueAsFloat()));
    return FormatValue(entry, *m_doubleHolder);
  }
  if (watched->IsSigned()) {
    m_intHolder->Set(static_cast<int>(entry.GetValue()));
    return FormatValue(entry, *m_intHolder);
  }
  if (watched->IsBool() || watched->IsNumeric()) {
    m_unsignedHolder->Set(static_cast<unsigned int>(entry.GetValue()));
    return FormatValue(entry, *m_unsignedHolder);
  }
  return std::string();
}

std::string AlarmTextService::FormatValue(const Alarm& entry, const Value& holder) const {
  std::uint16_t conversionIndex = ValueFormatter::NoConversion;
  std::uint8_t numberFormat = 0;
  std::string out;
  // The format is looked up by the watched tag, while the number comes from the holder. A tag
  // without an entry gets number format 0 and no conversion.
  if (m_displayFormats && m_displayFormats->Find(entry.GetWatchedValue(), conversionIndex, numberFormat)) {
    ValueFormatter formatter(&holder, numberFormat, m_conversionTable, conversionIndex, DisplayValueAndUnit);
    return formatter.GetDisplayText(out);
  }
  ValueFormatter formatter(&holder, 0, nullptr, ValueFormatter::NoConversion, DisplayValueAndUnit);
  return formatter.GetDisplayText(out);
}

}  // namespace Alarm
