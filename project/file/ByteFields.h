#pragma once
// Little-endian fields at byte offsets of a buffer read from a binary file.
// The file's words may be unaligned: on a little-endian machine they are
// copied as they are (one load each), elsewhere assembled byte by byte.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace KPN {
namespace DeSer {

inline std::uint8_t U8At(const std::uint8_t* b, std::size_t at) { return b[at]; }
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline std::uint16_t U16At(const std::uint8_t* b, std::size_t at)
{
    std::uint16_t v;
    std::memcpy(&v, b + at, sizeof v);
    return v;
}
inline std::uint32_t U32At(const std::uint8_t* b, std::size_t at)
{
    std::uint32_t v;
    std::memcpy(&v, b + at, sizeof v);
    return v;
}
inline std::uint64_t U64At(const std::uint8_t* b, std::size_t at)
{
    std::uint64_t v;
    std::memcpy(&v, b + at, sizeof v);
    return v;
}
#else
inline std::uint16_t U16At(const std::uint8_t* b, std::size_t at)
{
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}
inline std::uint32_t U32At(const std::uint8_t* b, std::size_t at)
{
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}
inline std::uint64_t U64At(const std::uint8_t* b, std::size_t at)
{
    return std::uint64_t(U32At(b, at)) | (std::uint64_t(U32At(b, at + 4)) << 32);
}
#endif

}  // namespace DeSer
}  // namespace KPN
