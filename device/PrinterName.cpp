#include "device/PrinterName.h"

#include "project/format/ValueFormatter.h"
#include "project/values/ValueText.h"

#include <boost/move/utility_core.hpp>

namespace KPN {
namespace Print {

std::unique_ptr<ValueFormatter> MakePrinterNameFormatter() {
  boost::movelib::unique_ptr<Value> value(MakeLocalStringValue(255, DataModel::StrEncoding::Utf8).release());
  return std::unique_ptr<ValueFormatter>(
      new ValueFormatter(boost::move(value), 0, nullptr, ValueFormatter::NoConversion, 0));
}

void SetPrinterName(ValueFormatter& formatter, const std::string& name) {
  if (Value* value = formatter.GetValue()) SetValueFromText(*value, name);
}

}  // namespace Print
}  // namespace KPN
