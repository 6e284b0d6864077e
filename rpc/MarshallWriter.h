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
    explicit MarshallWriter(boost::asio::mutable_buffer& buffer) : buffer_(buffer) {}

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

    std::size_t Left() const { return buffer_.size(); }

private:
    // Inline, since it runs for every field of every frame.
    void WriteLittleEndian(uint32_t value, std::size_t width)
    {
        if (buffer_.size() < width) {
            WriteCut(value, width);
            return;
        }
        unsigned char* out = static_cast<unsigned char*>(buffer_.data());
        for (std::size_t i = 0; i < width; ++i)
            out[i] = static_cast<unsigned char>(value >> (8 * i));
        buffer_ = boost::asio::mutable_buffer(out + width, buffer_.size() - width);
    }
    // Writes the bytes that fit and throws MarshallWriteBufferOverflow.
    [[noreturn]] void WriteCut(uint32_t value, std::size_t width);
    boost::asio::mutable_buffer& buffer_;
};

// Throws boost::numeric::positive_overflow when count does not fit 16 bits.
void CheckCount(std::size_t count);

} // namespace detail
} // namespace Q2Q
