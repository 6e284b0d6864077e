#include "rpc/MarshallReader.h"

#include "rpc/Exception.h"

namespace Q2Q {
namespace detail {

void MarshallReader::Underflow() { throw MarshallReadBufferUnderflow(); }

void MarshallReader::ReadByteVector(std::vector<unsigned char>& bytes) {
  uint16_t count = 0;
  Read16(count);
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t byte = 0;
    Read8(byte);
    bytes.push_back(byte);
  }
}

void MarshallReader::ReadString(std::string& text) {
  const boost::asio::const_buffer start = m_buffer;
  uint16_t count = 0;
  Read16(count);
  if (m_buffer.size() < count) {
    m_buffer = start;
    throw MarshallReadBufferUnderflow();
  }
  text.assign(static_cast<const char*>(m_buffer.data()), count);
  m_buffer += count;
}

void MarshallReader::ReadTagIdList(std::vector<unsigned int>& ids) {
  uint16_t count = 0;
  Read16(count);
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t id = 0;
    Read32(id);
    ids.push_back(id);
  }
}

}  // namespace detail
}  // namespace Q2Q
