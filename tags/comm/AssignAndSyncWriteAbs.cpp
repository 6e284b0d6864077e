#include "tags/comm/AssignAndSyncWriteAbs.h"

#include "project/format/ValueFormatter.h"
#include "project/values/Value.h"
#include "project/values/ValueText.h"

#include <boost/lexical_cast/try_lexical_convert.hpp>

#include <cstdint>

namespace Tag {

bool FormatterAssignCommand::Apply() { return formatter_.SetText(text_); }

std::vector<Value*> FormatterAssignCommand::GetValues() const
{
    Value* value = formatter_.GetValue();
    return value ? std::vector<Value*>{value} : std::vector<Value*>{};
}

bool TextAssignCommand::Apply()
{
    // An integer is handed over directly so that a value refusing it (limit
    // check) is seen; other text takes the general reading.
    std::int64_t number;
    if (!value_.IsString() && boost::conversion::try_lexical_convert(text_, number))
        return value_.Set(number);
    return SetValueFromIntegerText(value_, text_);
}

}  // namespace Tag
