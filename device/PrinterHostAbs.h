// What the printer needs of the runtime around it: the project, system
// values, a way to run work on the GUI thread, and the screen's pixels.
#pragma once

#include <boost/function.hpp>
#include <cstdint>
#include <string>
#include <vector>

class Value;

namespace KPN {
namespace Print {

// One row of the alarm history as printed.
struct HistoryLine {
  char state;
  uint32_t number;  // system entries their number, project entries their sequence
  uint32_t time;    // linear seconds (KPN::Utility::DateTime)
  std::string text;
};

// A parameter list control's columns and its entries, as printed.
struct ParameterListData {
  uint32_t totalWidth = 0;
  uint32_t columnWidth[4] = {};
  bool showUnit = false;
  std::string idFormat;
  std::string title;
};
struct ParameterRow {
  bool visible;
  uint32_t id;
  std::string description, value, unit;
};

class PrinterHostAbs {
 public:
  virtual ~PrinterHostAbs() = default;
  // Ends with a path separator.
  virtual std::string GetProjectDirectory() = 0;
  virtual std::string GetDefaultPrinterName() = 0;
  virtual std::string GetDocumentName() = 0;
  virtual Value* GetSystemValue(uint32_t id) = 0;
  // Any thread: runs the work later on the GUI thread.
  virtual void PostToGui(const boost::function<void()>& work) = 0;
  // Any thread: whether a screen is shown that a screen print can read.
  virtual bool HasCurrentScreen() = 0;
  // Any thread: the current screen as RGBA rows, bottom row first; waits for
  // the GUI thread. False when the screen cannot be read.
  virtual bool ReadScreen(uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) = 0;
  // Any thread, waiting for the GUI thread like ReadScreen: page "index"
  // of the report (a screen file of the project) drawn off-screen, as RGBA
  // rows bottom row first. False when the page does not load.
  virtual bool RenderReportPage(uint16_t report, uint32_t index, uint32_t& width, uint32_t& height,
                                std::vector<uint8_t>& rgba) = 0;
  virtual void GetHistory(std::vector<HistoryLine>& lines) = 0;
  // GUI thread: the parameter list control of that id on the current screen; false when there is none.
  virtual bool GetParameterList(int32_t listId, ParameterListData& data, std::vector<ParameterRow>& rows) = 0;
  virtual std::string GetProjectName() = 0;
  virtual std::string GetPrintFontPath() = 0;
  // Any thread: the average length of the project's alarm texts, 0 before
  // they are loaded.
  virtual uint32_t GetAverageTextLength() = 0;
};

}  // namespace Print
}  // namespace KPN
