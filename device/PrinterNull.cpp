#include "device/PrinterNull.h"

#include "device/PrinterName.h"
#include "project/format/ValueFormatter.h"
#include "sysmsg/SystemMessage.h"

namespace KPN {
namespace Print {

PrinterNull::PrinterNull() : m_name(MakePrinterNameFormatter()) {}

PrinterNull::~PrinterNull() = default;

void PrinterNull::NotSupported() { SystemMessage::Error("Printing not supported", SystemMessage::ActionContinue); }

}  // namespace Print
}  // namespace KPN
