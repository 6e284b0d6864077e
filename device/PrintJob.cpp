/*
 * Produces the pages of a print job one at a time and writes them as PNG files into the spool
 * folder. Run calls PrintDocument, which asks NextPage for a page image until there is none, and
 * finally reports the end of the job to the GUI side. Screen and report jobs scale a finished
 * image to the printable area through FillArea. Text jobs draw rows on a page object they keep,
 * and m_index carries the position from one FillPage call to the next. Errors go to the printer as
 * messages; exceptions thrown on the way are caught in Run.
 */
#include "device/PrintJob.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <new>
#include <stdexcept>

#include "device/DateTime.h"
#include "device/PngPageWriter.h"
#include "device/PrinterCE.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"
#include "utility/SystemInfo.h"

namespace KPN {
namespace Print {

std::string FormatPrintTime(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts = {};
  // localtime_r fills a structure of our own, so other threads converting times do not disturb it.
  localtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof(text), "%d.%m.%y %H:%M:%S", &parts);
  return text;
}

std::string FormatEntryTime(uint32_t linearSeconds) {
  std::string text;
  KPN::Utility::DateTime(linearSeconds).Format(text, "DD.MM.YY hh:mm:ss", true);
  return text;
}

void PrintJob::Run() {
  try {
    PrintDocument();
  } catch (const std::bad_alloc&) {
    m_printer.PostError("Printer: Prepare memory DC failed. The print job is going to be canceled.");
  } catch (const std::exception& e) {
    m_printer.PostError(std::string("Printing failed: ") + e.what());
  } catch (...) {
    m_printer.PostError("Printing failed");
  }
  // The finish is posted after success, error and exception alike. The function captures the
  // printer and not the job, so it does not need the job to exist when it runs.
  PrinterCE* printer = &m_printer;
  m_printer.GetHost().PostToGui([printer] { printer->OnJobFinished(); });
}

void PrintJob::PrintDocument() {
  const std::string folder = m_printer.GetSpoolFolder();
  // Without a spool folder the job reports "not ready" instead of an error, and no page is
  // requested.
  if (folder.empty()) {
    m_printer.PostNotReady();
    return;
  }
  PngPageWriter writer(folder, m_printer.GetDocumentName());
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> page;
  // A printout without pages, or with an empty one, leaves no document behind.
  while (NextPage(width, height, page) && width && height) {
    // A failed page ends the whole job; pages already written stay in the folder.
    if (!writer.WritePage(width, height, page)) {
      m_printer.PostError("Printer: StretchBlt failed");
      KPN_LOG(kq::Logger::Log::Error, "StretchBlt") << "Writing the page into " << folder << " failed\n";
      return;
    }
    // A page needs its whole image in memory: no further page without room for it.
    if (KPN::Utility::GetAvailableMemory() < kMinimumFreeMemory) {
      m_printer.PostError("Printer: Not enough memory.");
      return;
    }
  }
}

void ScreenPrintJob::FitPage(uint32_t screenWidth, uint32_t screenHeight, uint32_t areaWidth, uint32_t areaHeight,
                             uint32_t& pageWidth, uint32_t& pageHeight) {
  pageWidth = pageHeight = 0;
  if (!screenWidth || !screenHeight || !areaWidth || !areaHeight) return;
  // Fill the width unless the page would grow taller than the area.
  if (static_cast<uint64_t>(areaWidth) * screenHeight <= static_cast<uint64_t>(areaHeight) * screenWidth) {
    pageWidth = areaWidth;
    pageHeight = static_cast<uint32_t>(static_cast<uint64_t>(areaWidth) * screenHeight / screenWidth);
  } else {
    pageHeight = areaHeight;
    pageWidth = static_cast<uint32_t>(static_cast<uint64_t>(areaHeight) * screenWidth / screenHeight);
  }
}

void ScreenPrintJob::ReadPixels(const std::vector<uint8_t>& screen, uint32_t width, uint32_t height, int32_t x,
                                int32_t y, int32_t w, int32_t h, uint8_t* out) {
  if (x < 0 || y < 0 || w < 0 || h < 0) throw std::invalid_argument("negative coordinates or size is not supported");
  // The sums are made in 64 bits, so large values cannot wrap around and pass the test. The
  // exceptions thrown here end in Run as "Printing failed: ..." messages.
  if (uint64_t(x) + uint64_t(w) > width || uint64_t(y) + uint64_t(h) > height ||
      screen.size() < std::size_t(width) * height * 4)
    throw std::out_of_range("clipping is too big");
  for (int32_t row = 0; row < h; ++row)
    std::copy_n(&screen[(std::size_t(y + row) * width + std::size_t(x)) * 4], std::size_t(w) * 4,
                out + std::size_t(row) * std::size_t(w) * 4);
}

bool ScreenPrintJob::NextPage(uint32_t& pageWidth, uint32_t& pageHeight, std::vector<uint8_t>& page) {
  if (m_done) return false;
  // Set before anything can fail, so the screen gives at most one page and a failed attempt is not
  // repeated.
  m_done = true;
  if (!m_printer.GetHost().HasCurrentScreen()) {
    m_printer.PostError("Print screen failed! Screen is not available.");
    return false;
  }
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> screen;
  if (!m_printer.GetHost().ReadScreen(width, height, screen) ||
      screen.size() < static_cast<std::size_t>(width) * height * 4) {
    m_printer.PostError("Printer: Read pixel in printing failed! ");
    return false;
  }
  return FillArea(m_printer, screen, width, height, pageWidth, pageHeight, page);
}

bool ScreenPrintJob::FillArea(PrinterCE& printer, const std::vector<uint8_t>& image, uint32_t width, uint32_t height,
                              uint32_t& pageWidth, uint32_t& pageHeight, std::vector<uint8_t>& page) {
  uint32_t areaWidth = 0, areaHeight = 0;
  printer.GetPrintableArea(areaWidth, areaHeight);
  FitPage(width, height, areaWidth, areaHeight, pageWidth, pageHeight);
  // Covers an empty image or area, and proportions so extreme that one side rounds down to 0.
  if (!pageWidth || !pageHeight) return false;
  page.assign(static_cast<std::size_t>(pageWidth) * pageHeight * 4, 0);
  std::vector<uint8_t> row(static_cast<std::size_t>(width) * 4);
  for (uint32_t y = 0; y < pageHeight; ++y) {
    // The image's rows come bottom first; the page's top first.
    const uint32_t sy = height - 1 - static_cast<uint32_t>(static_cast<uint64_t>(y) * height / pageHeight);
    ReadPixels(image, width, height, 0, int32_t(sy), int32_t(width), 1, row.data());
    for (uint32_t x = 0; x < pageWidth; ++x) {
      // Takes the nearest pixel to the left without blending; the result is always below width, so
      // the copy stays inside row.
      const uint32_t sx = static_cast<uint32_t>(static_cast<uint64_t>(x) * width / pageWidth);
      std::copy_n(&row[static_cast<std::size_t>(sx) * 4], 4, &page[(static_cast<std::size_t>(y) * pageWidth + x) * 4]);
    }
  }
  return true;
}

bool ReportPrintJob::NextPage(uint32_t& pageWidth, uint32_t& pageHeight, std::vector<uint8_t>& page) {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> image;
  // The index moves on with every request, and the host's false for a page ends the report.
  if (!m_printer.GetHost().RenderReportPage(m_report, m_index++, width, height, image)) return false;
  if (image.size() < static_cast<std::size_t>(width) * height * 4) {
    m_printer.PostError("Printer: Read pixel in printing failed! ");
    return false;
  }
  // Like the screen, a page keeps its proportions and fills the printable area.
  return ScreenPrintJob::FillArea(m_printer, image, width, height, pageWidth, pageHeight, page);
}

bool TextPrintJob::NextPage(uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) {
  // Done for the first page only: the data is prepared and the page object set up once, then
  // reused for all further pages.
  if (!m_page) {
    Prepare();
    m_page.reset(new PrintTextPage(m_printer.GetHost().GetPrintFontPath(), 24));
    uint32_t areaWidth = 0, areaHeight = 0;
    m_printer.GetPrintableArea(areaWidth, areaHeight);
    if (!m_page->IsOpen() ||
        !m_page->SetUpPage(areaWidth, areaHeight, PrinterCE::kDotsPerInch, m_printer.GetPixelsPerPoint())) {
      m_printer.PostError("Printing failed: no print font");
      return false;
    }
  }
  // The same page object serves every page, so the previous rows have to go before new ones are
  // drawn.
  m_page->Clear();
  if (!FillPage(*m_page)) return false;
  width = m_page->Width();
  height = m_page->Height();
  rgba = m_page->Pixels();
  return true;
}

uint32_t TextPrintJob::HeaderHeight(PrintTextPage& page) {
  // m_index is still 0 only before the first row is taken, so FillPage must call this before its
  // row loop. The header takes three text lines, and rows start below it.
  if (m_index != 0 || !m_header.hasHeader) return 0;
  page.DrawHeader(m_header);
  return 3 * page.GetMetrics().lineHeight;
}

std::string HistoryPrintJob::NumberText(uint32_t number) {
  const std::string digits = std::to_string(number);
  // 42 becomes "00000000042". A 32-bit number has at most ten digits, so at least one zero leads.
  return digits.size() >= 11 ? digits : std::string(11 - digits.size(), '0') + digits;
}

// Fetched once before the first page, so m_index refers to the same list on every page.
void HistoryPrintJob::Prepare() { m_printer.GetHost().GetHistory(m_entries); }

bool HistoryPrintJob::FillPage(PrintTextPage& page) {
  if (m_index >= m_entries.size()) return false;
  const TextMetrics& m = page.GetMetrics();
  const uint32_t l = m.lineHeight, w = page.Width();
  uint32_t y = HeaderHeight(page);
  const uint32_t d = page.AverageCharWidth("1234567890");
  const std::string now = FormatPrintTime(std::time(nullptr));
  const uint32_t t = page.TextWidth(now);
  const uint32_t perLine = m.averageCharWidth ? w / m.averageCharWidth : 0;
  const uint32_t averageText = m_printer.GetHost().GetAverageTextLength();
  // Decides whether the text gets a line of its own. With 120 characters per line and a
  // 17-character time, 120 - 17 - 42 leaves 61; an average text of 80 is longer, so each entry
  // takes two lines.
  const bool twoLines = static_cast<uint32_t>(perLine - now.size() - 42) < averageText;
  // Takes off the three gaps of 10, the time and twelve digit widths (one for the state, eleven
  // for the number). With w 2400, t 340 and d 20 this leaves 1790, and the text starts at 610.
  // Signed 64-bit arithmetic lets a narrow page go negative and be raised to 0 below.
  const int64_t oneLineText = static_cast<int64_t>(w) - 30 - t - 11 * d - d;
  const uint32_t textWidth = twoLines ? w : static_cast<uint32_t>(std::max<int64_t>(oneLineText, 0));
  const uint32_t rowHeight = twoLines ? 2 * l : l;
  // An entry that would reach the bottom edge is left for the next page, where m_index picks it
  // up.
  while (y + rowHeight < page.Height() && m_index < m_entries.size()) {
    const HistoryLine& e = m_entries[m_index++];
    int32_t x = 0;
    page.DrawCell(x, y, d, l, std::string(1, e.state), PrintTextPage::kLeft);
    x += d + 10;
    page.DrawCell(x, y, 11 * d, l, NumberText(e.number), PrintTextPage::kRight);
    x += 11 * d + 10;
    page.DrawCell(x, y, t, l, FormatEntryTime(e.time), PrintTextPage::kLeft);
    x += t + 10;
    if (twoLines)
      page.DrawCell(0, y + l, textWidth, l, e.text, PrintTextPage::kLeft);
    else
      page.DrawCell(x, y, textWidth, l, e.text, PrintTextPage::kLeft);
    y += rowHeight;
  }
  return true;
}

std::string ParameterListPrintJob::FormatId(uint32_t id, const std::string& pattern) {
  if (pattern.empty()) return std::string();
  const std::string digits = std::to_string(id);
  std::string out = pattern;
  std::size_t next = digits.size();
  // Fills the "#" places from the right and leaves other characters alone: 123 in "##-##" gives
  // "01-23". With fewer places than digits the leading digits are dropped.
  for (std::size_t i = out.size(); i-- > 0;)
    if (out[i] == '#') out[i] = next > 0 ? digits[--next] : '0';
  return out;
}

bool ParameterListPrintJob::FillPage(PrintTextPage& page) {
  if (m_index >= m_rows.size()) return false;
  const TextMetrics& m = page.GetMetrics();
  const uint32_t l = m.lineHeight, w = page.Width();
  uint32_t y = HeaderHeight(page);
  uint32_t c[4] = {};
  // Scales the list's columns to the page less three gaps of 10. A column of 200 out of 600 on a
  // page 1230 wide becomes 200 * 1200 / 600 = 400. The test for w > 30 keeps the unsigned
  // subtraction from wrapping.
  for (int i = 0; i < 4; ++i)
    c[i] = m_data.totalWidth && w > 30
               ? static_cast<uint32_t>(static_cast<uint64_t>(m_data.columnWidth[i]) * (w - 30) / m_data.totalWidth)
               : 0;
  while (y + l < page.Height() && m_index < m_rows.size()) {
    const ParameterRow& row = m_rows[m_index++];
    // A hidden row is used up without taking any height.
    if (!row.visible) continue;
    int32_t x = c[0] + 10;  // the image column: the list's images are not printed here
    page.DrawCell(x, y, c[1], l, FormatId(row.id, m_data.idFormat), PrintTextPage::kLeft);
    x += c[1] + 10;
    const uint32_t lines = 1 + static_cast<uint32_t>(std::count(row.description.begin(), row.description.end(), '\n'));
    uint32_t rowHeight = l;
    if (lines > 1) {
      // Lines of one description stand closer than separate rows: they are spaced by fontHeight,
      // not lineHeight.
      rowHeight = m.fontHeight * lines;
      std::size_t start = 0;
      for (uint32_t n = 0; n < lines; ++n) {
        // For the last line find gives npos, and substr then takes the rest of the text. The start
        // computed from it is not used again, because the loop ends there.
        const std::size_t end = row.description.find('\n', start);
        page.DrawCell(x, y + n * m.fontHeight, c[2], m.fontHeight, row.description.substr(start, end - start),
                      PrintTextPage::kLeft);
        start = end + 1;
      }
    } else {
      page.DrawCell(x, y, c[2], l, row.description, PrintTextPage::kLeft);
    }
    // The value goes beside the first description line, as y moves on only after the whole row.
    x += c[2] + 10;
    std::string value = row.value;
    if (m_data.showUnit && !row.unit.empty()) value += " " + row.unit;
    page.DrawCell(x, y, c[3], l, value, PrintTextPage::kLeft);
    y += rowHeight;
  }
  return true;
}

}  // namespace Print
}  // namespace KPN
