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
    explicit MarshallReader(boost::asio::const_buffer& buffer) : buffer_(buffer) {}

    void Read8(uint8_t& value);
    void Read16(uint16_t& value);
    void Read32(uint32_t& value);
    void ReadByteVector(std::vector<unsigned char>& bytes);
    void ReadString(std::string& text);
    // Reads the count itself and appends the ids.
    void ReadTagIdList(std::vector<unsigned int>& ids);

    std::size_t Left() const { return buffer_.size(); }

private:
    uint32_t ReadLittleEndian(std::size_t width);
    boost::asio::const_buffer& buffer_;
};

} // namespace detail
} // namespace Q2Q
