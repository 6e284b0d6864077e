#include "device/PrinterListAdapter.h"

#include "device/PrinterAbs.h"

namespace KPN {
namespace Print {

PrinterListAdapter::PrinterListAdapter(PrinterAbs& printer) : m_printer(printer), m_count(printer.GetPrinterCount()) {}

const std::string& PrinterListAdapter::GetName(uint32_t index) const { return m_printer.GetPrinterName(index); }

uint32_t PrinterListAdapter::GetSelectedIndex() const {
  const std::string& current = m_printer.GetCurrentPrinterName();
  // The printer's own count: the list may have grown since the dialog opened.
  const uint32_t count = m_printer.GetPrinterCount();
  for (uint32_t index = 0; index < count; ++index)
    if (m_printer.GetPrinterName(index) == current) return index;
  return 0;
}

}  // namespace Print
}  // namespace KPN
