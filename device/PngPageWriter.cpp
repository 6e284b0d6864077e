/*
 * Encodes each RGBA page as an 8-bit PNG under the first free name "<base>-<n>.png" in the folder.
 * The constructor fixes folder and base name once; WritePage can then be called page after page.
 * Each finished page adds its path to m_files.
 */
#include "device/PngPageWriter.h"
#include "platform/wince/HostFiles.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/wince/DeviceDir.h"

namespace KPN {
namespace Print {

PngPageWriter::PngPageWriter(const std::string& folder, const std::string& documentName) : m_folder(folder) {
  // The document name comes from a tag: keep it to characters safe in a file name.
  for (char c : documentName) m_base += (isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  if (m_base.empty()) m_base = "page";
  if (!m_folder.empty() && m_folder.back() != '/') m_folder += '/';
}

bool PngPageWriter::WritePage(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
  // A 2 x 3 page needs 24 bytes; a shorter buffer would be read past its end by the row loop.
  if (width == 0 || height == 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
  if (!wince::MakeDirectories(m_folder)) return false;
  std::string path;
  FILE* raw = nullptr;
  for (unsigned n = 1; !raw && n < 100000; ++n) {
    path = m_folder + m_base + "-" + std::to_string(n) + ".png";
    if (wince::StatHostPath(path).exists) continue;
    // "x" makes the open fail if the file exists, so one created since the test above is not
    // overwritten; the next number is tried.
    raw = std::fopen(path.c_str(), "wbx");
  }
  if (!raw) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(raw, std::fclose);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports errors by jumping back here; the return then closes the file through its owner.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<std::size_t>(y) * width * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  m_files.push_back(path);
  return true;
}

}  // namespace Print
}  // namespace KPN
