#include "rpc/FrameHeader.h"

#include "rpc/Exception.h"

namespace Q2Q {
namespace detail {

void MarshallFrameHeader(MarshallWriter& writer, const FrameHeader& header) {
  writer.Write16(FrameMarker);
  writer.Write8(FrameVersion);
  writer.Write8(header.serviceId);
  writer.Write32(header.token);
  writer.Write32(header.payloadLength);
}

void DemarshallFrameHeader(MarshallReader& reader, FrameHeader& header) {
  uint16_t marker = 0;
  reader.Read16(marker);
  if (marker != FrameMarker) throw MarshallReadIntegralConstMismatch();
  uint8_t version = 0;
  reader.Read8(version);
  if (version != FrameVersion) throw MarshallReadIntegralConstMismatch();
  reader.Read8(header.serviceId);
  reader.Read32(header.token);
  reader.Read32(header.payloadLength);
}

}  // namespace detail
}  // namespace Q2Q
