#include "tags/comm/AssignAndSyncWriteAbs.h"

#include "project/format/ValueFormatter.h"
#include "project/values/ValueText.h"

namespace Tag {

bool FormatterAssignCommand::Apply() { return formatter_.SetText(text_); }

std::vector<Value*> FormatterAssignCommand::GetValues() const
{
    Value* value = formatter_.GetValue();
    return value ? std::vector<Value*>{value} : std::vector<Value*>{};
}

bool TextAssignCommand::Apply() { return SetValueFromIntegerText(value_, text_); }

}  // namespace Tag
