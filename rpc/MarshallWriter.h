// Forward-only cursor that writes little-endian payload primitives into a
// caller-owned buffer. It owns nothing.
#pragma once

#include <boost/asio/buffer.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Q2Q {
namespace detail {

class MarshallWriter {
 public:
  explicit MarshallWriter(boost::asio::mutable_buffer& buffer) : m_buffer(buffer) {}

  void Write8(uint8_t value) { WriteLittleEndian(value, 1); }
  void Write16(uint16_t value) { WriteLittleEndian(value, 2); }
  void Write32(uint32_t value) { WriteLittleEndian(value, 4); }
  // Signed values travel as two's complement.
  void Write32(int32_t value) { Write32(static_cast<uint32_t>(value)); }
  void WriteBytes(const unsigned char* bytes, std::size_t count);
  void WriteBytes(const std::vector<unsigned char>& bytes) { WriteBytes(bytes.data(), bytes.size()); }
  void WriteString(const std::string& text);

  // Every count on the wire is 16 bits wide; a larger one is refused
  // before a byte is written (boost::numeric::positive_overflow).
  void WriteCount(std::size_t count);

  // Collection writers write the elements only; the message writer writes
  // the count just before.
  void WriteTagIdList(const std::vector<unsigned int>& ids);
  // A byte vector with its count.
  void WriteByteVector(const std::vector<unsigned char>& bytes);

  std::size_t Left() const { return m_buffer.size(); }

 private:
  // Inline, since it runs for every field of every frame.
  void WriteLittleEndian(uint32_t value, std::size_t width) {
    if (m_buffer.size() < width) {
      WriteCut(value, width);
      return;
    }
    unsigned char* out = static_cast<unsigned char*>(m_buffer.data());
    for (std::size_t i = 0; i < width; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
    m_buffer = boost::asio::mutable_buffer(out + width, m_buffer.size() - width);
  }
  // Writes the bytes that fit and throws MarshallWriteBufferOverflow.
  [[noreturn]] void WriteCut(uint32_t value, std::size_t width);
  boost::asio::mutable_buffer& m_buffer;
};

// Throws boost::numeric::positive_overflow when count does not fit 16 bits.
void CheckCount(std::size_t count);

}  // namespace detail
}  // namespace Q2Q
