#include "project/values/StringValue.h"

#include <ostream>

namespace {
DataModel::String MakeString(const std::string& text, DataModel::StrEncoding::Type encoding, int mode,
                             std::uint16_t maximumLength)
{
    DataModel::String datum(encoding, maximumLength, text);
    datum.SetMode(mode);
    return datum;
}
}  // namespace

StringValue::StringValue(const std::string& initial, DataModel::StrEncoding::Type encoding, int mode,
                         std::uint16_t maximumLength)
    : data_(new DataModel::Data<DataModel::String>(MakeString(initial, encoding, mode, maximumLength))),
      maximumLength_(maximumLength)
{
}

StringValue::StringValue(std::uint16_t maximumLength, DataModel::StrEncoding::Type encoding)
    : StringValue(std::string(), encoding, 0, maximumLength)
{
}

std::string StringValue::GetText() const { return data_->GetValue().GetText(); }

bool StringValue::SetText(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(data_->GetLock());
    DataModel::String next = data_->GetValue();
    next = text;
    return data_->SetValue(next);
}

boost::movelib::unique_ptr<Value> StringValue::Clone() const
{
    const DataModel::String current = data_->GetValue();
    boost::movelib::unique_ptr<Value> clone(
        new StringValue(current.GetText(), current.GetEncoding(), current.GetMode(), maximumLength_));
    clone->SetInternal(true);
    return clone;
}

void StringValue::Print(std::ostream& out) const { out << GetText(); }
