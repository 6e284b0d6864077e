// Byte order: the one place where the runtime's binary readers and writers
// take fields of a given width and order from bytes and put them back, and
// the conversions between host and network (big-endian) order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace KPN {
namespace Utility {

uint16_t HostToNetwork16(uint16_t value);
uint16_t NetworkToHost16(uint16_t value);
uint32_t HostToNetwork32(uint32_t value);
uint32_t NetworkToHost32(uint32_t value);
uint64_t HostToNetwork64(uint64_t value);
uint64_t NetworkToHost64(uint64_t value);

// A field at p, least significant byte first (Le) or most significant byte
// first (Be). The caller has checked that the bytes are there; they may be
// unaligned. On a little-endian machine a little-endian field is one load.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline uint16_t ReadLe16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline uint32_t ReadLe32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline uint64_t ReadLe64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
#else
inline uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t ReadLe64(const uint8_t* p) { return uint64_t(ReadLe32(p)) | uint64_t(ReadLe32(p + 4)) << 32; }
#endif
inline uint16_t ReadBe16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t ReadBe32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint64_t ReadBe64(const uint8_t* p) { return uint64_t(ReadBe32(p)) << 32 | uint64_t(ReadBe32(p + 4)); }

// Little-endian fields at byte offsets of a buffer, the form the binary
// file readers use.
inline uint8_t U8At(const uint8_t* b, std::size_t at) { return b[at]; }
inline uint16_t U16At(const uint8_t* b, std::size_t at) { return ReadLe16(b + at); }
inline uint32_t U32At(const uint8_t* b, std::size_t at) { return ReadLe32(b + at); }
inline uint64_t U64At(const uint8_t* b, std::size_t at) { return ReadLe64(b + at); }

inline void WriteLe16(uint8_t* p, uint16_t value) {
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
}
inline void WriteLe32(uint8_t* p, uint32_t value) {
  WriteLe16(p, uint16_t(value));
  WriteLe16(p + 2, uint16_t(value >> 16));
}
inline void WriteBe16(uint8_t* p, uint16_t value) {
  p[0] = uint8_t(value >> 8);
  p[1] = uint8_t(value);
}
inline void WriteBe32(uint8_t* p, uint32_t value) {
  WriteBe16(p, uint16_t(value >> 16));
  WriteBe16(p + 2, uint16_t(value));
}

// Puts the field at a byte offset of a vector that already holds it; a
// field that does not fit throws and the vector is left as it was.
inline void WriteLe16At(std::vector<uint8_t>& bytes, std::size_t at, uint16_t value) {
  if (at > bytes.size() || bytes.size() - at < 2) throw std::out_of_range("16-bit field outside the bytes");
  WriteLe16(bytes.data() + at, value);
}
inline void WriteLe32At(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  if (at > bytes.size() || bytes.size() - at < 4) throw std::out_of_range("32-bit field outside the bytes");
  WriteLe32(bytes.data() + at, value);
}

// Appends the field to a byte vector.
inline void AppendLe16(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(uint8_t(value));
  bytes.push_back(uint8_t(value >> 8));
}
inline void AppendLe32(std::vector<uint8_t>& bytes, uint32_t value) {
  AppendLe16(bytes, uint16_t(value));
  AppendLe16(bytes, uint16_t(value >> 16));
}
inline void AppendBe16(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(uint8_t(value >> 8));
  bytes.push_back(uint8_t(value));
}
inline void AppendBe32(std::vector<uint8_t>& bytes, uint32_t value) {
  AppendBe16(bytes, uint16_t(value >> 16));
  AppendBe16(bytes, uint16_t(value));
}

}  // namespace Utility
}  // namespace KPN
