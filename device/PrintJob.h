// One printout on a thread of its own. Whatever happens while it prints, it
// tells the printer on the GUI thread that it has ended, so the printer
// never stays busy.
#pragma once

#include <string>

#include "utility/Thread.h"

namespace KPN {
namespace Print {

class PrinterCE;

class PrintJob : public KPN::Utility::Thread {
 public:
  PrintJob(PrinterCE& printer, int kind) : Thread(INT_MAX), m_printer(printer), m_kind(kind) {}
  int GetKind() const { return m_kind; }

 protected:
  void Run() override;
  void RequestStop() override {}
  // Prints the document; throws or reports through the printer on failure.
  virtual void PrintDocument() = 0;

  PrinterCE& m_printer;

 private:
  int m_kind;
};

// The screen as one page, scaled to the printable area with its proportions kept.
class ScreenPrintJob : public PrintJob {
 public:
  explicit ScreenPrintJob(PrinterCE& printer) : PrintJob(printer, 4) {}

  // The page size of a screen fitted into the printable area.
  static void FitPage(uint32_t screenWidth, uint32_t screenHeight, uint32_t areaWidth, uint32_t areaHeight,
                      uint32_t& pageWidth, uint32_t& pageHeight);

 protected:
  void PrintDocument() override;
};

}  // namespace Print
}  // namespace KPN
