// Forward-only cursor that reads little-endian payload primitives from
// received bytes in place. It owns nothing; every read checks the bytes left
// first and leaves the cursor unchanged when they are too few.
#pragma once

#include <boost/asio/buffer.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Q2Q {
namespace detail {

class MarshallReader {
 public:
  explicit MarshallReader(boost::asio::const_buffer& buffer) : m_buffer(buffer) {}

  void Read8(uint8_t& value) { value = static_cast<uint8_t>(ReadLittleEndian(1)); }
  void Read16(uint16_t& value) { value = static_cast<uint16_t>(ReadLittleEndian(2)); }
  void Read32(uint32_t& value) { value = ReadLittleEndian(4); }
  void ReadByteVector(std::vector<unsigned char>& bytes);
  void ReadString(std::string& text);
  // Reads the count itself and appends the ids.
  void ReadTagIdList(std::vector<unsigned int>& ids);

  std::size_t Left() const { return m_buffer.size(); }

 private:
  // Inline, since it runs for every field of every frame.
  uint32_t ReadLittleEndian(std::size_t width) {
    if (m_buffer.size() < width) Underflow();
    const unsigned char* in = static_cast<const unsigned char*>(m_buffer.data());
    uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= static_cast<uint32_t>(in[i]) << (8 * i);
    m_buffer = boost::asio::const_buffer(in + width, m_buffer.size() - width);
    return value;
  }
  // Throws MarshallReadBufferUnderflow.
  [[noreturn]] static void Underflow();
  boost::asio::const_buffer& m_buffer;
};

}  // namespace detail
}  // namespace Q2Q
