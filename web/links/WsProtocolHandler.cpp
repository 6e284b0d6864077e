/*
 * Sends messages as WebSocket frames and collects what arrives. Send only queues a message and
 * asks for a writeable callback; Flush, run from that callback, copies one fragment at a time into
 * the shared write buffer and hands it to libwebsockets. MessageAssembler joins the frames of an
 * incoming message, and stream bytes wait in m_received for Receive.
 */
#include "web/links/WsProtocolHandler.h"

#include "utility/Log.h"
#include "web/server/LwsServer.h"

#include <libwebsockets.h>

#include <algorithm>
#include <cstring>

namespace WebInterface {

WsProtocolHandler::WsProtocolHandler(std::uint16_t port, unsigned char* writeBuffer, std::uint32_t fragmentSize)
    : TransportHandler(port),
      m_writeBuffer(writeBuffer),
      m_fragmentSize(fragmentSize ? fragmentSize : 1),
      m_incoming(new MessageAssembler(LwsServer::kDefaultMaxRequestBody)) {}

// The old assembler goes with the pieces it holds, so a half-received message is lost and pointers
// from its Data become invalid.
void WsProtocolHandler::SetMessageLimit(std::size_t bytes) { m_incoming.reset(new MessageAssembler(bytes)); }

WsProtocolHandler::~WsProtocolHandler() {}

bool WsProtocolHandler::Send(std::unique_ptr<WsMessage> message) {
  if (!message) return false;
  const std::uint32_t length = message->GetLength();
  // An empty message still goes out, as one empty frame.
  const std::uint32_t fragments = std::max<std::uint32_t>(1, (length + m_fragmentSize - 1) / m_fragmentSize);
  // The count is rounded up: 2500 bytes at a fragment size of 1000 make 3 fragments, which end at
  // 1000, 2000 and 2500.
  m_queue.push_back(QueueEntry{std::move(message), 0, fragments, fragments, m_fragmentSize});
  if (m_wsi) AskWritable();
  return true;
}

bool WsProtocolHandler::Flush() {
  if (!m_wsi) return false;
  while (!m_queue.empty()) {
    QueueEntry& entry = m_queue.front();
    // While libwebsockets still holds the rest of an earlier frame, no new write may start; the
    // entry stays at the front for the next writeable callback.
    if (IsPartialBuffered()) return false;
    int flags;
    if (entry.fragmentsLeft == entry.fragmentsTotal && entry.sent == 0)
      flags = entry.message->GetOpcode() == WsMessage::kBinary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT;
    else
      flags = LWS_WRITE_CONTINUATION;
    // Only the last fragment goes out without this flag, which tells the peer that the message is
    // complete.
    if (entry.fragmentsLeft > 1) flags |= LWS_WRITE_NO_FIN;
    // What is left of the current fragment.
    const std::uint32_t fragmentEnd =
        std::min(entry.message->GetLength(), (entry.fragmentsTotal - entry.fragmentsLeft + 1) * entry.fragmentSize);
    const std::uint32_t n = fragmentEnd - entry.sent;
    // The padding in front of the data is room in which libwebsockets puts the frame header.
    if (n) std::memcpy(m_writeBuffer + LwsServer::kWritePadding, entry.message->GetData() + entry.sent, n);
    const int written = WriteFrame(m_writeBuffer + LwsServer::kWritePadding, n, flags);
    if (written < 0) return false;
    if (std::uint32_t(written) >= n) {
      --entry.fragmentsLeft;
      entry.sent += n;
    } else {
      KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Partial write to Daemon!\n";
      entry.sent += std::uint32_t(written);
    }
    if (entry.fragmentsLeft == 0) m_queue.pop_front();
  }
  return true;
}

std::uint32_t WsProtocolHandler::Receive(std::uint8_t* buffer, std::uint32_t length) {
  const std::uint32_t n = std::uint32_t(std::min<std::size_t>(length, m_received.size()));
  std::copy(m_received.begin(), m_received.begin() + n, buffer);
  m_received.erase(m_received.begin(), m_received.begin() + n);
  return n;
}

void WsProtocolHandler::AppendReceived(const std::uint8_t* data, std::size_t length) {
  m_received.insert(m_received.end(), data, data + length);
}

void WsProtocolHandler::Close(std::unique_ptr<CloseReason> reason) {
  TransportHandler::Close(std::move(reason));
  if (!m_wsi) return;
  if (m_closeReason) HandOverCloseReason(*m_closeReason);
  // The next writeable callback finds the handler closed and closes the
  // connection with the reason.
  AskWritable();
}

bool WsProtocolHandler::AttachWsi(LinkConnection& owner, lws* wsi) {
  Attach(owner);
  m_wsi = wsi;
  return wsi != nullptr;
}

bool WsProtocolHandler::Connect(LinkConnection& owner, lws_client_connect_info& info) {
  Attach(owner);
  // libwebsockets stores the connection here early, so callbacks that run before the call below
  // returns already find m_wsi set.
  info.pwsi = &m_wsi;
  m_wsi = lws_client_connect_via_info(&info);
  return m_wsi != nullptr;
}

int WsProtocolHandler::WriteFrame(unsigned char* data, std::size_t length, int flags) {
  return lws_write(m_wsi, data, length, static_cast<lws_write_protocol>(flags));
}

bool WsProtocolHandler::IsPartialBuffered() { return lws_partial_buffered(m_wsi) != 0; }

void WsProtocolHandler::AskWritable() { RequestWritable(m_wsi); }

void WsProtocolHandler::HandOverCloseReason(const CloseReason& reason) { SetCloseReason(m_wsi, &reason); }

MessageAssembler::Result MessageAssembler::Add(const std::uint8_t* data, std::size_t length, bool last) {
  if (!m_assembling && last) {
    // A message in one piece is handed on as it is.
    if (length > m_limit) return kTooBig;
    // No copy is made here: Data points at the caller's bytes and is good only as long as they
    // are.
    m_data = data;
    m_length = length;
    return kComplete;
  }
  // Old pieces are dropped when the next message starts and not on completion, because Data still
  // points into them until then.
  if (!m_assembling) m_pieces.clear();
  m_assembling = true;
  // The sum is tested before the copy: with a limit of 100, 60 bytes held and 50 more are refused,
  // and the buffer never grows past the limit.
  if (m_pieces.size() + length > m_limit) {
    m_pieces.clear();
    m_pieces.shrink_to_fit();
    m_assembling = false;
    return kTooBig;
  }
  m_pieces.insert(m_pieces.end(), data, data + length);
  if (!last) return kIncomplete;
  m_assembling = false;
  m_data = m_pieces.data();
  m_length = m_pieces.size();
  return kComplete;
}

}  // namespace WebInterface
