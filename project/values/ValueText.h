#pragma once
// Tag values to and from plain text, without any display format: numbers in
// the classic "C" form, parsed according to the value's own data type.

#include "project/values/StringValue.h"

#include <boost/move/unique_ptr.hpp>

#include <cstdint>
#include <string>

class Value;

std::string ValueToString(const Value& value);
bool SetValueFromText(Value& value, const std::string& text);
bool SetValueFromIntegerText(Value& value, const std::string& text);
boost::movelib::unique_ptr<StringValue> MakeLocalStringValue(std::uint16_t maximumLength,
                                                             DataModel::StrEncoding::Type encoding);
