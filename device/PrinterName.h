// The printer-name formatter of a printer: a local text value of at most
// 255 characters that shows the loaded printer's name and that the printer
// selection dialog edits.
#pragma once

#include <memory>
#include <string>

class ValueFormatter;

namespace KPN {
namespace Print {

std::unique_ptr<ValueFormatter> MakePrinterNameFormatter();
void SetPrinterName(ValueFormatter& formatter, const std::string& name);

}  // namespace Print
}  // namespace KPN
