// The list that the printer selection dialog shows: the printer's list of
// definition names as it was when the dialog opened, with the loaded
// printer preselected.
#pragma once

#include <cstdint>
#include <string>

namespace KPN {
namespace Print {

class PrinterAbs;

class PrinterListAdapter {
 public:
  explicit PrinterListAdapter(PrinterAbs& printer);

  uint32_t GetCount() const { return m_count; }
  const std::string& GetName(uint32_t index) const;
  // The first entry whose name equals the loaded printer's name exactly;
  // 0 when none does.
  uint32_t GetSelectedIndex() const;

 private:
  PrinterAbs& m_printer;
  uint32_t m_count;
};

}  // namespace Print
}  // namespace KPN
