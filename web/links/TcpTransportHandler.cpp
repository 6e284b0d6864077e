#include "web/links/TcpTransportHandler.h"

#include "platform/wince/Socket.h"

#include <algorithm>
#include <cstring>

namespace WebInterface {

TcpTransportHandler::TcpTransportHandler(const std::string& host, std::uint16_t port, std::uint32_t waitMs,
                                         std::uint32_t receiveBufferSize)
    : TransportHandler(port), m_socket(port, waitMs), m_receiveBuffer(receiveBufferSize), m_host(host) {}

TcpTransportHandler::~TcpTransportHandler() { m_socket.Close(); }

bool TcpTransportHandler::Attach(LinkConnection& owner) {
  TransportHandler::Attach(owner);
  if (m_socket.Connect(m_host)) {
    m_state = kConnected;
    NoteKeepAlive();
    RestartIdleTimer();
    return true;
  }
  Close(nullptr);
  return false;
}

bool TcpTransportHandler::Send(std::unique_ptr<WsMessage> message) {
  if (!message) return false;
  m_queue.push_back(Entry{0, std::move(message)});
  return true;
}

bool TcpTransportHandler::Flush() {
  while (!m_queue.empty()) {
    Entry& front = m_queue.front();
    const std::uint32_t rest = front.message->GetLength() - front.sent;
    std::uint32_t sent = 0;
    // The send is tried first: a socket mostly has room, and waiting for
    // it to say so cost a poll per packet. A full one is waited for.
    bool whole = m_socket.Send(front.message->GetData() + front.sent, rest, sent);
    if (!whole && sent == 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
      if (!m_socket.WaitWritable()) return false;
      whole = m_socket.Send(front.message->GetData() + front.sent, rest, sent);
    }
    if (!whole && sent == 0) {
      if (WSAGetLastError() == WSAEWOULDBLOCK) return false;
      Close(nullptr);
      return false;
    }
    front.sent += sent;
    if (front.sent >= front.message->GetLength()) m_queue.pop_front();
  }
  return true;
}

std::uint32_t TcpTransportHandler::Receive(std::uint8_t* buffer, std::uint32_t length) {
  std::uint32_t total = 0;
  while (total < length) {
    // What the last read brought beyond what was asked for comes first.
    if (m_receiveAt < m_receiveFill) {
      const std::uint32_t take = std::min(length - total, m_receiveFill - m_receiveAt);
      std::memcpy(buffer + total, m_receiveBuffer.data() + m_receiveAt, take);
      m_receiveAt += take;
      total += take;
      continue;
    }
    if (m_closed || (m_inRound && m_roundDrained)) break;
    // A read of what the socket holds, up to the buffer's size: a packet
    // read in pieces (its header byte, its length, its body) costs one
    // read of the socket, not one for each piece. A read larger than the
    // buffer goes straight to the caller. The read does not wait: when the
    // socket holds nothing more, the caller goes back to the service
    // loop's one wait for all sockets (a wait here for the next packet of
    // a stream kept the loop, its sends and its other sessions waiting,
    // and cost a poll per packet).
    const bool direct = length - total >= m_receiveBuffer.size();
    std::uint8_t* into = direct ? buffer + total : m_receiveBuffer.data();
    const std::uint32_t room = direct ? length - total : std::uint32_t(m_receiveBuffer.size());
    std::uint32_t received = 0;
    if (!m_socket.Receive(into, room, received)) {
      Close(nullptr);
      break;
    }
    if (received < room) m_roundDrained = true;
    if (received == 0) break;
    if (direct) {
      total += received;
    } else {
      m_receiveAt = 0;
      m_receiveFill = received;
    }
  }
  return total;
}

void TcpTransportHandler::Close(std::unique_ptr<CloseReason> reason) {
  TransportHandler::Close(std::move(reason));
  m_socket.Close();
  m_state = kClosed;
}

}  // namespace WebInterface
