#include "alarm/AlarmTextService.h"

#include "project/format/TagDisplayFormatMap.h"
#include "project/format/ValueFormatter.h"
#include "project/values/NumericValue.h"

#include <boost/make_shared.hpp>

namespace Alarm {

namespace {

const char Placeholder[] = "<%>";
const std::uint8_t DisplayValueAndUnit = 4;

template <class T>
std::unique_ptr<NumericValue<T>> MakeLocalNumericValue()
{
    std::unique_ptr<NumericValue<T>> value(new NumericValue<T>(T()));
    value->SetInternal(true);
    value->SetLocal(true);
    return value;
}

} // namespace

AlarmTextService::AlarmTextService(const TagDisplayFormatMap* displayFormats, const ConversionTable* conversionTable,
                                   const boost::shared_ptr<TextSourceAbs>& texts)
    : displayFormats_(displayFormats), conversionTable_(conversionTable),
      doubleHolder_(MakeLocalNumericValue<double>()), intHolder_(MakeLocalNumericValue<int>()),
      unsignedHolder_(MakeLocalNumericValue<unsigned int>()),
      texts_(texts ? texts : boost::make_shared<TextSourceNull>())
{
}

AlarmTextService::~AlarmTextService() {}

void AlarmTextService::SetTextSource(const boost::shared_ptr<TextSourceAbs>& texts)
{
    texts_ = texts ? texts : boost::make_shared<TextSourceNull>();
}

std::string AlarmTextService::GetText(const Alarm& entry) const
{
    std::string text = texts_->GetAlarmText(entry.GetTextId());
    if (!entry.HasValue())
        return text;
    const std::size_t at = text.find(Placeholder);
    if (at == std::string::npos)
        return text;
    const std::string value =
        entry.IsValueFormatted() ? GetValueText(entry) : texts_->GetProjectText(entry.GetValue());
    text.replace(at, 3, value);
    return text;
}

std::string AlarmTextService::GetValueText(const Alarm& entry) const
{
    const Value* watched = entry.GetWatchedValue();
    if (!watched)
        return std::string();
    if (watched->IsFloatingPoint()) {
        doubleHolder_->Set(static_cast<double>(entry.GetValueAsFloat()));
        return FormatValue(entry, *doubleHolder_);
    }
    if (watched->IsSigned()) {
        intHolder_->Set(static_cast<int>(entry.GetValue()));
        return FormatValue(entry, *intHolder_);
    }
    if (watched->IsBool() || watched->IsNumeric()) {
        unsignedHolder_->Set(static_cast<unsigned int>(entry.GetValue()));
        return FormatValue(entry, *unsignedHolder_);
    }
    return std::string();
}

std::string AlarmTextService::FormatValue(const Alarm& entry, const Value& holder) const
{
    std::uint16_t conversionIndex = ValueFormatter::NoConversion;
    std::uint8_t numberFormat = 0;
    std::string out;
    if (displayFormats_ && displayFormats_->Find(entry.GetWatchedValue(), conversionIndex, numberFormat)) {
        ValueFormatter formatter(&holder, numberFormat, conversionTable_, conversionIndex, DisplayValueAndUnit);
        return formatter.GetDisplayText(out);
    }
    ValueFormatter formatter(&holder, 0, nullptr, ValueFormatter::NoConversion, DisplayValueAndUnit);
    return formatter.GetDisplayText(out);
}

} // namespace Alarm
