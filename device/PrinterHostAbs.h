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
  // Any thread: the current screen as RGBA rows, bottom row first; waits for
  // the GUI thread. False when the screen cannot be read.
  virtual bool ReadScreen(uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) = 0;
};

}  // namespace Print
}  // namespace KPN
