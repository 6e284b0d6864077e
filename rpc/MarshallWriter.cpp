#include "rpc/MarshallWriter.h"

#include "rpc/Exception.h"

#include <boost/numeric/conversion/converter_policies.hpp>
#include <cstring>

namespace Q2Q {
namespace detail {

void CheckCount(std::size_t count) {
  if (count > 0xFFFFu) throw boost::numeric::positive_overflow();
}

void MarshallWriter::WriteCut(uint32_t value, std::size_t) {
  unsigned char* out = static_cast<unsigned char*>(m_buffer.data());
  const std::size_t fit = m_buffer.size();
  for (std::size_t i = 0; i < fit; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
  throw MarshallWriteBufferOverflow();
}

void MarshallWriter::WriteBytes(const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Write8(bytes[i]);
}

void MarshallWriter::WriteString(const std::string& text) {
  CheckCount(text.size());
  // A text that would not fit whole is refused up front instead of being cut.
  if (m_buffer.size() < 2 + text.size()) throw MarshallWriteBufferOverflow();
  Write16(static_cast<uint16_t>(text.size()));
  if (!text.empty()) std::memcpy(m_buffer.data(), text.data(), text.size());
  m_buffer += text.size();
}

void MarshallWriter::WriteCount(std::size_t count) {
  CheckCount(count);
  Write16(static_cast<uint16_t>(count));
}

void MarshallWriter::WriteTagIdList(const std::vector<unsigned int>& ids) {
  for (unsigned int id : ids) Write32(static_cast<uint32_t>(id));
}

void MarshallWriter::WriteByteVector(const std::vector<unsigned char>& bytes) {
  WriteCount(bytes.size());
  WriteBytes(bytes);
}

}  // namespace detail
}  // namespace Q2Q
