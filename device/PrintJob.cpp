#include "device/PrintJob.h"

#include <exception>
#include <vector>

#include "device/PngPageWriter.h"
#include "device/PrinterCE.h"

namespace KPN {
namespace Print {

void PrintJob::Run() {
  try {
    PrintDocument();
  } catch (const std::exception& e) {
    m_printer.PostError(std::string("Printing failed: ") + e.what());
  } catch (...) {
    m_printer.PostError("Printing failed");
  }
  PrinterCE* printer = &m_printer;
  m_printer.GetHost().PostToGui([printer] { printer->OnJobFinished(); });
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

void ScreenPrintJob::PrintDocument() {
  const std::string folder = m_printer.GetSpoolFolder();
  if (folder.empty()) {
    m_printer.PostNotReady();
    return;
  }
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> screen;
  if (!m_printer.GetHost().ReadScreen(width, height, screen) ||
      screen.size() < static_cast<std::size_t>(width) * height * 4) {
    m_printer.PostError("Reading the screen failed");
    return;
  }
  uint32_t areaWidth = 0, areaHeight = 0, pageWidth = 0, pageHeight = 0;
  m_printer.GetPrintableArea(areaWidth, areaHeight);
  FitPage(width, height, areaWidth, areaHeight, pageWidth, pageHeight);
  if (!pageWidth || !pageHeight) return;  // nothing to print: no document
  std::vector<uint8_t> page(static_cast<std::size_t>(pageWidth) * pageHeight * 4);
  for (uint32_t y = 0; y < pageHeight; ++y) {
    // The screen's rows come bottom first; the page's top first.
    const uint32_t sy = height - 1 - static_cast<uint32_t>(static_cast<uint64_t>(y) * height / pageHeight);
    for (uint32_t x = 0; x < pageWidth; ++x) {
      const uint32_t sx = static_cast<uint32_t>(static_cast<uint64_t>(x) * width / pageWidth);
      std::copy_n(&screen[(static_cast<std::size_t>(sy) * width + sx) * 4], 4,
                  &page[(static_cast<std::size_t>(y) * pageWidth + x) * 4]);
    }
  }
  PngPageWriter writer(folder, m_printer.GetDocumentName());
  if (!writer.WritePage(pageWidth, pageHeight, page)) m_printer.PostNotReady();
}

}  // namespace Print
}  // namespace KPN
