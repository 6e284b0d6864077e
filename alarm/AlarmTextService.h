// Turns an alarm entry into the text the operator reads: the alarm's text,
// with the placeholder "<%>" replaced by the entry's value, formatted with the
// watched tag's display format and unit, or by the project text the value
// selects.
#pragma once

#include "alarm/Alarm.h"
#include "alarm/TextSourceAbs.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class TagDisplayFormatMap;
class ConversionTable;
class Value;
template <class T>
class NumericValue;

namespace Alarm {

class AlarmTextService {
 public:
  AlarmTextService(const TagDisplayFormatMap* displayFormats, const ConversionTable* conversionTable,
                   const boost::shared_ptr<TextSourceAbs>& texts = boost::shared_ptr<TextSourceAbs>());
  virtual ~AlarmTextService();

  virtual std::string GetText(const Alarm& entry) const;
  virtual std::string GetValueText(const Alarm& entry) const;

  void SetTextSource(const boost::shared_ptr<TextSourceAbs>& texts);

 private:
  std::string FormatValue(const Alarm& entry, const Value& holder) const;

  const TagDisplayFormatMap* m_displayFormats;
  const ConversionTable* m_conversionTable;
  std::unique_ptr<NumericValue<double>> m_doubleHolder;
  std::unique_ptr<NumericValue<int>> m_intHolder;
  std::unique_ptr<NumericValue<unsigned int>> m_unsignedHolder;
  boost::shared_ptr<TextSourceAbs> m_texts;
};

}  // namespace Alarm
