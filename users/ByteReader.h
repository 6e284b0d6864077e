// Exact reads out of a stream, for the user sections of the project file and
// the user data file (their fields are read with utility/ByteOrder.h).
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace Usermanagement {

// Reads exactly n bytes; false when the stream ends first.
inline bool ReadBytes(std::istream& in, std::vector<uint8_t>& out, std::size_t n) {
  out.assign(n, 0);
  if (n == 0) return true;
  in.read(reinterpret_cast<char*>(out.data()), std::streamsize(n));
  return in.gcount() == std::streamsize(n);
}

}  // namespace Usermanagement
