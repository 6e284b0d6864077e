#include "device/PrinterNull.h"

#include "sysmsg/SystemMessage.h"

namespace KPN {
namespace Print {

void PrinterNull::NotSupported() {
  SystemMessage::Error("Printing not supported", SystemMessage::ActionContinue);
}

}  // namespace Print
}  // namespace KPN
