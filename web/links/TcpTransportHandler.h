// The transport of a link over plain TCP (MQTT over TCP): a non-blocking
// socket, a queue of messages with what of each was sent, and reads of the
// socket through a buffer of its own.
#pragma once

#include "utility/Socket.h"
#include "web/links/TransportHandler.h"

#include <deque>
#include <string>
#include <vector>

namespace WebInterface {

class TcpTransportHandler : public TransportHandler {
 public:
  TcpTransportHandler(const std::string& host, std::uint16_t port, std::uint32_t waitMs,
                      std::uint32_t receiveBufferSize);
  ~TcpTransportHandler() override;

  // Connects to host and port: connected, or closed.
  bool Attach(LinkConnection& owner) override;
  bool Send(std::unique_ptr<WsMessage> message) override;
  bool Flush() override;
  std::uint32_t Receive(std::uint8_t* buffer, std::uint32_t length) override;
  void Close(std::unique_ptr<CloseReason> reason) override;
  bool HasPending() const override { return !m_queue.empty(); }

  // One round of reads for one readiness of the socket (the client
  // service's pass): once a read of the socket brought less than it had
  // room for, the socket held no more at that moment, and the round's
  // further Receive calls give only what is buffered here. What arrives
  // meanwhile waits for the next round's readiness, in place of a read
  // of the socket for every few packets of a stream (and a last read that
  // finds nothing). Outside a round every Receive may read the socket.
  void BeginReadRound() {
    m_inRound = true;
    m_roundDrained = false;
  }
  void EndReadRound() { m_inRound = false; }

  KPN::Utility::Socket& GetSocket() { return m_socket; }
  const std::string& GetHost() const { return m_host; }

 private:
  struct Entry {
    std::uint32_t sent;
    std::unique_ptr<WsMessage> message;
  };
  KPN::Utility::Socket m_socket;
  std::deque<Entry> m_queue;
  // What a read of the socket brought beyond what its caller asked for,
  // from m_receiveAt to m_receiveFill: the next Receive takes it first. The
  // link's owner reads until Receive brings no more (the socket's
  // readiness tells nothing of what waits here).
  std::vector<std::uint8_t> m_receiveBuffer;
  std::uint32_t m_receiveAt = 0;
  std::uint32_t m_receiveFill = 0;
  bool m_inRound = false;
  bool m_roundDrained = false;
  std::string m_host;
};

}  // namespace WebInterface
