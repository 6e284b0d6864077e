#pragma once
// Little-endian fields at byte offsets of a buffer read from a binary file.
// The file's words may be unaligned, so they are assembled byte by byte.

#include <cstddef>
#include <cstdint>

namespace KPN {
namespace DeSer {

inline std::uint8_t U8At(const std::uint8_t* b, std::size_t at) { return b[at]; }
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

}  // namespace DeSer
}  // namespace KPN
