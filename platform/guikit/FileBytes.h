// The whole content of a file as bytes, read in one go (fonts of several
// hundred kilobytes are read while the program starts, where a character
// by character read would cost milliseconds each).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace guikit {

// False (and nothing in out) when the file cannot be opened or read.
inline bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
  out.clear();
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0 || !in.seekg(0)) return false;
  out.resize(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace guikit
