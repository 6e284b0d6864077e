// One printout on a thread of its own: it asks for pages one after the other
// and writes each to the spool folder. Whatever happens while it prints, it
// tells the printer on the GUI thread that it has ended, so the printer
// never stays busy.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/PrintTextPage.h"
#include "device/PrinterHostAbs.h"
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
  // The next page as RGBA rows, top first; false when there are no more.
  virtual bool NextPage(uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) = 0;

  PrinterCE& m_printer;

 private:
  void PrintDocument();
  int m_kind;
};

// The screen as one page, scaled to the printable area with its proportions kept.
class ScreenPrintJob : public PrintJob {
 public:
  explicit ScreenPrintJob(PrinterCE& printer) : PrintJob(printer, 4) {}
  static void FitPage(uint32_t screenWidth, uint32_t screenHeight, uint32_t areaWidth, uint32_t areaHeight,
                      uint32_t& pageWidth, uint32_t& pageHeight);
  // Copies a rectangle of the screen copy (width x height RGBA pixels,
  // rows in the copy's order) into out, row after row. Throws
  // std::invalid_argument "negative coordinates or size is not supported"
  // and std::out_of_range "clipping is too big" for a rectangle that is not
  // inside the copy.
  static void ReadPixels(const std::vector<uint8_t>& screen, uint32_t width, uint32_t height, int32_t x, int32_t y,
                         int32_t w, int32_t h, uint8_t* out);
  // The image (RGBA rows, bottom row first) scaled onto the printable area
  // of the printer with its proportions kept, as a page of rows top first.
  static bool FillArea(PrinterCE& printer, const std::vector<uint8_t>& image, uint32_t width, uint32_t height,
                       uint32_t& pageWidth, uint32_t& pageHeight, std::vector<uint8_t>& page);

 protected:
  bool NextPage(uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) override;

 private:
  bool m_done = false;
};

// The report's pages, rendered like screens and printed like the screen,
// until the first that does not load.
class ReportPrintJob : public PrintJob {
 public:
  ReportPrintJob(PrinterCE& printer, uint16_t report) : PrintJob(printer, 1), m_report(report) {}

 protected:
  bool NextPage(uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) override;

 private:
  uint16_t m_report;
  uint32_t m_index = 0;
};

// Text printouts: rows of cells under an optional header on pages of whole lines.
class TextPrintJob : public PrintJob {
 public:
  TextPrintJob(PrinterCE& printer, int kind, const PrintHeader& header) : PrintJob(printer, kind), m_header(header) {}

 protected:
  bool NextPage(uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) override;
  // Fills the page from entry m_index on; false when no entry is left.
  virtual bool FillPage(PrintTextPage& page) = 0;
  virtual void Prepare() {}
  // Draws the header on the first page; the height the rows start below.
  uint32_t HeaderHeight(PrintTextPage& page);

  PrintHeader m_header;
  uint32_t m_index = 0;

 private:
  std::unique_ptr<PrintTextPage> m_page;
};

class HistoryPrintJob : public TextPrintJob {
 public:
  HistoryPrintJob(PrinterCE& printer, const PrintHeader& header) : TextPrintJob(printer, 2, header) {}
  // The number column: eleven digits, zero-padded.
  static std::string NumberText(uint32_t number);

 protected:
  void Prepare() override;
  bool FillPage(PrintTextPage& page) override;

 private:
  std::vector<HistoryLine> m_entries;
};

class ParameterListPrintJob : public TextPrintJob {
 public:
  ParameterListPrintJob(PrinterCE& printer, const PrintHeader& header, const ParameterListData& data,
                        const std::vector<ParameterRow>& rows)
      : TextPrintJob(printer, 3, header), m_data(data), m_rows(rows) {}
  // Each '#' of the pattern, from the right, takes the next digit of the id (0 when used up).
  static std::string FormatId(uint32_t id, const std::string& pattern);

 protected:
  bool FillPage(PrintTextPage& page) override;

 private:
  ParameterListData m_data;
  std::vector<ParameterRow> m_rows;
};

// "DD.MM.YY hh:mm:ss" in local time.
std::string FormatPrintTime(int64_t seconds);
// An alarm entry's time (linear seconds) as "DD.MM.YY hh:mm:ss".
std::string FormatEntryTime(uint32_t linearSeconds);

// Below this much available memory a printout stops after its page.
constexpr uint64_t kMinimumFreeMemory = 0x80000;

}  // namespace Print
}  // namespace KPN
