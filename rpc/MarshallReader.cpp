#include "rpc/MarshallReader.h"

#include "rpc/Exception.h"

namespace Q2Q {
namespace detail {

uint32_t MarshallReader::ReadLittleEndian(std::size_t width)
{
    if (buffer_.size() < width)
        throw MarshallReadBufferUnderflow();
    const unsigned char* in = static_cast<const unsigned char*>(buffer_.data());
    uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<uint32_t>(in[i]) << (8 * i);
    buffer_ += width;
    return value;
}

void MarshallReader::Read8(uint8_t& value) { value = static_cast<uint8_t>(ReadLittleEndian(1)); }
void MarshallReader::Read16(uint16_t& value) { value = static_cast<uint16_t>(ReadLittleEndian(2)); }
void MarshallReader::Read32(uint32_t& value) { value = ReadLittleEndian(4); }

void MarshallReader::ReadByteVector(std::vector<unsigned char>& bytes)
{
    uint16_t count = 0;
    Read16(count);
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t byte = 0;
        Read8(byte);
        bytes.push_back(byte);
    }
}

void MarshallReader::ReadString(std::string& text)
{
    const boost::asio::const_buffer start = buffer_;
    uint16_t count = 0;
    Read16(count);
    if (buffer_.size() < count) {
        buffer_ = start;
        throw MarshallReadBufferUnderflow();
    }
    text.assign(static_cast<const char*>(buffer_.data()), count);
    buffer_ += count;
}

void MarshallReader::ReadTagIdList(std::vector<unsigned int>& ids)
{
    uint16_t count = 0;
    Read16(count);
    for (uint16_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        Read32(id);
        ids.push_back(id);
    }
}

} // namespace detail
} // namespace Q2Q
