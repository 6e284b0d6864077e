#include "rpc/Reader.h"

#include "rpc/MarshallReader.h"
#include "rpc/Report.h"

#include <algorithm>
#include <boost/bind/bind.hpp>
#include <cstring>
#include <string>

namespace Q2Q {
namespace BAsio {
namespace detail {

using Q2Q::detail::FrameHeaderSize;

namespace {
inline uint32_t LittleEndian32(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
}  // namespace

Reader::Reader(int connectionId, const SocketPtr& socket, Q2Q::detail::ServiceHandlerDispatcher& dispatcher,
               uint32_t maxPayloadLength)
    : m_connectionId(connectionId),
      m_socket(socket),
      m_dispatcher(dispatcher),
      m_maxPayloadLength(maxPayloadLength),
      m_begin(0),
      m_end(0),
      m_active(false),
      m_state(ReadHeader),
      m_missing(1),
      m_replies(0) {}

void Reader::Start() {
  m_active = true;
  m_state = ReadHeader;
  if (m_socket) Continue(nullptr, nullptr);
}

Reader::Outcome Reader::Work(Filter filter, void* context) { return Continue(filter, context); }

// Works through what is buffered, frame by frame, and reads from the socket
// only when the current step lacks bytes; a read then takes whatever has
// arrived, so frames that arrived together are handled without another read.
Reader::Outcome Reader::Continue(Filter filter, void* context) {
  // Ends, and lets registrations change freely, before the next read waits.
  Q2Q::detail::ServiceHandlerDispatcher::Batch batch(m_dispatcher);
  for (;;) {
    if (!m_active) return Ended;
    switch (m_state) {
      case ReadHeader: {
        if (Buffered() < FrameHeaderSize) {
          batch.Release();
          return ReadMore(FrameHeaderSize - Buffered());
        }
        // Parsed here, in the loop, since it runs for every frame.
        const unsigned char* bytes = Front();
        const uint32_t length = LittleEndian32(bytes + 8);
        if (bytes[0] != (Q2Q::detail::FrameMarker & 0xFF) || bytes[1] != (Q2Q::detail::FrameMarker >> 8) ||
            bytes[2] != Q2Q::detail::FrameVersion || length > m_maxPayloadLength) {
          if (filter) return Stopped;
          if (!Q2Q::detail::Guarded([this] { ParseHeader(); })) {
            m_begin += FrameHeaderSize;
            m_state = SearchMarker;
            break;
          }
          // The constants are right, so the length is beyond the
          // maximum; the close handlers run with no handler held.
          batch.Release();
          CloseOversized();
          return Ended;
        }
        m_header.serviceId = bytes[3];
        m_header.token = LittleEndian32(bytes + 4);
        m_header.payloadLength = length;
        m_begin += FrameHeaderSize;
        m_state = ReadBody;
      }
        // The body has mostly come with its header.
        [[fallthrough]];
      case ReadBody:
        if (Buffered() < m_header.payloadLength) {
          batch.Release();
          return ReadMore(m_header.payloadLength - Buffered());
        }
        if (filter && !filter(context, m_header)) return Stopped;
        Q2Q::detail::Guarded([&] { DispatchBody(batch); });
        m_begin += m_header.payloadLength;
        m_state = ReadHeader;
        break;
      case SearchMarker:
        if (!FindMarker()) {
          batch.Release();
          return ReadMore(1);
        }
        m_state = ReadHeader;
        break;
    }
  }
}

// Drops the bytes before the next marker 0x42 0xD8 and tells whether one was
// found. Without one, a trailing 0x42 stays: it may begin a marker whose second
// byte has not arrived yet.
bool Reader::FindMarker() {
  const unsigned char* first = Front();
  const unsigned char* last = first + Buffered();
  static const unsigned char marker[2] = {0x42, 0xD8};
  const unsigned char* found = std::search(first, last, marker, marker + 2);
  if (found != last) {
    m_begin += static_cast<std::size_t>(found - first);
    return true;
  }
  m_begin = m_end;
  if (first != last && last[-1] == marker[0]) --m_begin;
  return false;
}

Reader::Outcome Reader::ReadMore(std::size_t missing) {
  m_missing = missing;
  if (!m_socket) return NeedBytes;
  const boost::asio::mutable_buffer room = Room();
  m_socket->async_read_some(
      room, boost::bind(&Reader::OnRead, shared_from_this(), boost::placeholders::_1, boost::placeholders::_2));
  return NeedBytes;
}

boost::asio::mutable_buffer Reader::Room() {
  // Unused bytes move to the front, so that the buffer never grows beyond
  // the largest frame.
  if (m_begin > 0) {
    if (Buffered() > 0) std::memmove(m_buffer.data(), Front(), Buffered());
    m_end -= m_begin;
    m_begin = 0;
  }
  // Never more than the largest frame, header included: what the current
  // step lacks always fits, and a hostile peer cannot make the buffer grow.
  const std::size_t wanted = std::min(m_end + std::max(m_missing, ChunkSize), BufferLimit());
  if (m_buffer.size() < wanted) m_buffer.resize(wanted);
  return boost::asio::buffer(m_buffer.data() + m_end, m_buffer.size() - m_end);
}

void Reader::OnRead(const boost::system::error_code& error, std::size_t received) {
  if (!CheckError(error)) return;
  m_end += received;
  Continue(nullptr, nullptr);
}

bool Reader::CheckError(const boost::system::error_code& error) {
  if (!error) return m_active;
  if (IsClosingError(error)) {
    if (m_active && m_onClose) m_onClose();
    return false;
  }
  Q2Q::detail::ReportErrorCode("Error", error);
  return false;
}

// A header that the loop found not well formed: throws the error that tells
// which constant is wrong, or takes the header whose length is too large.
void Reader::ParseHeader() {
  boost::asio::const_buffer view(Front(), FrameHeaderSize);
  Q2Q::detail::MarshallReader reader(view);
  Q2Q::detail::DemarshallFrameHeader(reader, m_header);
}

void Reader::DispatchBody(Q2Q::detail::ServiceHandlerDispatcher::Batch& batch) {
  if (m_header.serviceId == Q2Q::detail::CompletionServiceId) ++m_replies;
  batch.Dispatch(m_connectionId, m_header.serviceId, m_header.token,
                 boost::asio::const_buffer(Front(), m_header.payloadLength));
}

// A length beyond the maximum is a corrupt or hostile peer: waiting for that
// many bytes would let the buffer grow without bound, so the connection ends.
void Reader::CloseOversized() {
  Q2Q::detail::ReportError("Frame payload of " + std::to_string(m_header.payloadLength) +
                           " bytes exceeds the maximum of " + std::to_string(m_maxPayloadLength) +
                           " bytes; connection closed");
  if (m_onClose) m_onClose();
  m_active = false;
}

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
