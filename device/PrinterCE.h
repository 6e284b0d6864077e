// The runtime's printer: a printer of our own that writes each printed page
// as a PNG file into the spool folder named by the printer definition's
// port setting (relative to the project directory, or absolute). Printer
// definitions are the ".pcl" files of the project's appl/ folder.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/PrinterAbs.h"
#include "device/PrintTextPage.h"
#include "device/PrinterHostAbs.h"

namespace KPN {
namespace Print {

class PrintJob;

class PrinterCE : public PrinterAbs {
 public:
  enum JobKind { kNoJob = 0, kReport = 1, kHistory = 2, kParameterList = 3, kScreen = 4 };
  enum Setting { kPaperSize = 0, kOrientation = 1, kLeft = 2, kRight = 3, kTop = 4, kBottom = 5 };
  static const uint32_t kBusyValue = 128, kNameValue = 135, kNamePortValue = 136;
  static constexpr int kDotsPerInch = 150;

  explicit PrinterCE(PrinterHostAbs& host);
  // Lets a job that still prints finish its pages before the printer goes.
  ~PrinterCE() override;

  bool LoadDefaultPrinterDefinition() override { return LoadDefinitionFile(true, std::string()); }
  bool LoadPrinterDefinition(const std::string& name) override { return LoadDefinitionFile(false, name); }
  bool IsBusy() override { return m_jobKind != kNoJob; }
  float GetPixelsPerPoint() override { return 2.0f; }
  void PrintScreen() override;
  void PrintReport(uint16_t report) override;
  void PrintParameterList(bool withHeader, int32_t listId) override;
  void PrintHistory() override;
  const std::string& GetCurrentPrinterName() override { return m_currentName; }
  const std::string& GetPrinterName(uint32_t index) override;
  uint32_t GetPrinterCount() override { return static_cast<uint32_t>(m_printers.size()); }
  ValueFormatter* GetPrinterNameValue() override { return m_nameFormatter.get(); }

  bool LoadDefinitionFile(bool useDefault, const std::string& name);
  void UpdatePrinterSystemValues();
  // GUI thread, posted by the job when it ends.
  void OnJobFinished();

  // For the job thread.
  PrinterHostAbs& GetHost() { return m_host; }
  int GetSetting(int key) const;
  std::string GetText(int key) const;
  // The printable area in printer pixels.
  void GetPrintableArea(uint32_t& width, uint32_t& height) const;
  // The spool folder, empty when the definition names none.
  std::string GetSpoolFolder() const;
  const std::string& GetDocumentName() const { return m_documentName; }
  // Any thread: raises the message on the GUI thread.
  void PostError(const std::string& text);
  void PostNotReady();

 private:
  // The file's lines (UTF-8, or UTF-16 after a byte-order mark); false when
  // it cannot be opened.
  static bool ReadDefinitionLines(const std::string& path, std::vector<std::string>& lines);
  bool StartJob(int kind);
  void RunJob(PrintJob* job);
  PrintHeader MakeHeader(const std::string& title);
  std::vector<std::string> ListDefinitions(const std::string& folder);
  void SetBusyValue(int value);

  PrinterHostAbs& m_host;
  std::unique_ptr<PrintJob> m_job;
  int m_jobKind = kNoJob;
  std::string m_definitionName;
  std::string m_documentName;
  bool m_loaded = false;
  std::map<int, int> m_settings;
  std::map<int, std::string> m_texts;
  std::string m_currentName;
  std::vector<std::string> m_printers;
  std::unique_ptr<ValueFormatter> m_nameFormatter;
  const std::string m_empty;
};

}  // namespace Print
}  // namespace KPN
