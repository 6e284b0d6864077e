// The process's printer as the special functions and the printer selection
// dialog reach it: printer definitions, the printer list and the four
// printouts (screen, report, parameter list, alarm history).
#pragma once

#include <cstdint>
#include <string>

class ValueFormatter;

namespace KPN {
namespace Print {

class PrinterAbs {
 public:
  virtual ~PrinterAbs() = default;
  virtual bool LoadDefaultPrinterDefinition() = 0;
  virtual bool LoadPrinterDefinition(const std::string& name) = 0;
  virtual bool IsBusy() = 0;
  virtual float GetPixelsPerPoint() = 0;
  virtual void PrintScreen() = 0;
  virtual void PrintReport(uint16_t report) = 0;
  virtual void PrintParameterList(bool withHeader, int32_t listId) = 0;
  virtual void PrintHistory() = 0;
  virtual const std::string& GetCurrentPrinterName() = 0;
  virtual const std::string& GetPrinterName(uint32_t index) = 0;
  virtual uint32_t GetPrinterCount() = 0;
  // The loaded printer's name, as the printer selection dialog shows and
  // sets it.
  virtual ValueFormatter* GetPrinterNameValue() = 0;
};

}  // namespace Print
}  // namespace KPN
