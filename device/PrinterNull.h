// The printer of processes that cannot print: every printout says so.
#pragma once

#include "device/PrinterAbs.h"

#include <memory>

namespace KPN {
namespace Print {

class PrinterNull : public PrinterAbs {
 public:
  PrinterNull();
  ~PrinterNull() override;
  bool LoadDefaultPrinterDefinition() override { return true; }
  bool LoadPrinterDefinition(const std::string&) override { return true; }
  bool IsBusy() override { return false; }
  float GetPixelsPerPoint() override { return 1.0f; }
  void PrintScreen() override { NotSupported(); }
  void PrintReport(uint16_t) override { NotSupported(); }
  void PrintParameterList(bool, int32_t) override { NotSupported(); }
  void PrintHistory() override { NotSupported(); }
  const std::string& GetCurrentPrinterName() override { return m_empty; }
  const std::string& GetPrinterName(uint32_t) override { return m_empty; }
  uint32_t GetPrinterCount() override { return 0; }
  ValueFormatter* GetPrinterNameValue() override { return m_name.get(); }

 private:
  void NotSupported();
  const std::string m_empty;
  std::unique_ptr<ValueFormatter> m_name;
};

}  // namespace Print
}  // namespace KPN
