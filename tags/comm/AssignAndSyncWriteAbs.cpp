#include "tags/comm/AssignAndSyncWriteAbs.h"

#include "project/format/ValueFormatter.h"
#include "project/values/Value.h"
#include "project/values/ValueText.h"

#include <boost/lexical_cast/try_lexical_convert.hpp>

#include <cstdint>

namespace Tag {

bool FormatterAssignCommand::Apply() { return m_formatter.SetText(m_text); }

std::vector<Value*> FormatterAssignCommand::GetValues() const {
  Value* value = m_formatter.GetValue();
  return value ? std::vector<Value*>{value} : std::vector<Value*>{};
}

bool TextAssignCommand::Apply() {
  // An integer is handed over directly so that a value refusing it (limit
  // check) is seen; other text takes the general reading.
  std::int64_t number;
  if (!m_value.IsString() && boost::conversion::try_lexical_convert(m_text, number)) return m_value.Set(number);
  return SetValueFromIntegerText(m_value, m_text);
}

}  // namespace Tag
