// The 12-byte header that starts every Q2Q frame, and the constants of the
// wire format. Marker and version are constants and are not kept.
#pragma once

#include "rpc/MarshallReader.h"
#include "rpc/MarshallWriter.h"

#include <cstddef>
#include <cstdint>

namespace Q2Q {
namespace detail {

const uint16_t FrameMarker = 0xD842;
const uint8_t FrameVersion = 1;
const std::size_t FrameHeaderSize = 12;
const uint8_t CompletionServiceId = 1;
// The token of a notification that expects no reply.
const uint32_t NotificationToken = 0xFFFFFFFFu;
// Largest payload a reader accepts; a larger length closes the connection.
const uint32_t DefaultMaxPayloadLength = 4u * 1024u * 1024u;

struct FrameHeader {
  uint8_t serviceId = 0;
  uint32_t token = NotificationToken;
  uint32_t payloadLength = 0;
};

void MarshallFrameHeader(MarshallWriter& writer, const FrameHeader& header);
// The same bytes straight into the FrameHeaderSize bytes at out.
inline void WriteFrameHeader(unsigned char* out, const FrameHeader& header) {
  out[0] = static_cast<unsigned char>(FrameMarker & 0xFF);
  out[1] = static_cast<unsigned char>(FrameMarker >> 8);
  out[2] = FrameVersion;
  out[3] = header.serviceId;
  for (int i = 0; i < 4; ++i) {
    out[4 + i] = static_cast<unsigned char>(header.token >> (8 * i));
    out[8 + i] = static_cast<unsigned char>(header.payloadLength >> (8 * i));
  }
}
void DemarshallFrameHeader(MarshallReader& reader, FrameHeader& header);

}  // namespace detail
}  // namespace Q2Q
