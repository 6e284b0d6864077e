// Writes printed pages as PNG files into the printer's spool folder; each
// page gets a file name of its own, so no earlier printout is overwritten.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KPN {
namespace Print {

class PngPageWriter {
 public:
  PngPageWriter(const std::string& folder, const std::string& documentName);
  // RGBA rows, top row first. False when the file cannot be written.
  bool WritePage(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);
  const std::vector<std::string>& GetFiles() const { return m_files; }

 private:
  std::string m_folder;
  std::string m_base;
  std::vector<std::string> m_files;
};

}  // namespace Print
}  // namespace KPN
