// Little-endian fields out of a byte buffer and out of a stream, for the
// user sections of the project file and the user data file.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace Usermanagement {

inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
inline void PutLe16(std::vector<uint8_t>& out, uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); }
inline void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Reads exactly n bytes; false when the stream ends first.
inline bool ReadBytes(std::istream& in, std::vector<uint8_t>& out, std::size_t n)
{
    out.assign(n, 0);
    if (n == 0)
        return true;
    in.read(reinterpret_cast<char*>(out.data()), std::streamsize(n));
    return in.gcount() == std::streamsize(n);
}

} // namespace Usermanagement
