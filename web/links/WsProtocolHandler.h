// The transport of a WebSocket link: outgoing messages wait in a queue and
// go out through libwebsockets in frames of at most the fragment size when
// the connection is writeable; received bytes of a byte-stream protocol
// (MQTT over WebSocket) wait for the protocol to read them.
#pragma once

#include "web/links/TransportHandler.h"

#include <deque>
#include <vector>

struct lws;
struct lws_client_connect_info;

namespace WebInterface {

class MessageAssembler;

class WsProtocolHandler : public TransportHandler {
 public:
  struct QueueEntry {
    std::unique_ptr<WsMessage> message;
    std::uint32_t sent;
    std::uint32_t fragmentsLeft;
    std::uint32_t fragmentsTotal;
    std::uint32_t fragmentSize;
  };

  // writeBuffer holds the write padding of libwebsockets and then at least
  // fragmentSize bytes.
  WsProtocolHandler(std::uint16_t port, unsigned char* writeBuffer, std::uint32_t fragmentSize);
  ~WsProtocolHandler() override;

  bool Send(std::unique_ptr<WsMessage> message) override;
  // Called when the connection is writeable; false asks for the next
  // writeable callback.
  bool Flush() override;
  // Bytes of the received stream, oldest first.
  std::uint32_t Receive(std::uint8_t* buffer, std::uint32_t length) override;
  // Hands a given reason to libwebsockets and has the connection closed.
  void Close(std::unique_ptr<CloseReason> reason) override;
  bool HasPending() const override { return !m_queue.empty(); }

  // An accepted connection.
  bool AttachWsi(LinkConnection& owner, lws* wsi);
  // An outgoing connection; false when libwebsockets makes none.
  virtual bool Connect(LinkConnection& owner, lws_client_connect_info& info);
  // The connection is gone: nothing may touch it any more.
  void DetachWsi() { m_wsi = nullptr; }
  lws* GetWsi() const { return m_wsi; }
  void SetWsi(lws* wsi) { m_wsi = wsi; }

  // Received bytes of a byte-stream protocol.
  void AppendReceived(const std::uint8_t* data, std::size_t length);
  std::size_t ReceivedCount() const { return m_received.size(); }

  std::uint32_t GetFragmentSize() const { return m_fragmentSize; }
  // Where the frames of a received message come together.
  MessageAssembler& Incoming() { return *m_incoming; }
  void SetMessageLimit(std::size_t bytes);

 protected:
  // The libwebsockets calls, replaceable where a test has no socket.
  virtual int WriteFrame(unsigned char* data, std::size_t length, int flags);
  virtual bool IsPartialBuffered();
  virtual void AskWritable();
  virtual void HandOverCloseReason(const CloseReason& reason);

  std::deque<QueueEntry> m_queue;
  lws* m_wsi = nullptr;
  unsigned char* m_writeBuffer;
  std::uint32_t m_fragmentSize;
  std::deque<std::uint8_t> m_received;
  std::unique_ptr<MessageAssembler> m_incoming;
};

// Puts the frames of one received WebSocket message back together; a
// message larger than the limit is refused.
class MessageAssembler {
 public:
  enum Result { kIncomplete, kComplete, kTooBig };
  explicit MessageAssembler(std::size_t limit) : m_limit(limit) {}
  // last: the final piece of the message. On kComplete, Data and Length
  // give the whole message until the next Add.
  Result Add(const std::uint8_t* data, std::size_t length, bool last);
  const std::uint8_t* Data() const { return m_data; }
  std::size_t Length() const { return m_length; }

 private:
  std::size_t m_limit;
  std::vector<std::uint8_t> m_pieces;
  bool m_assembling = false;
  const std::uint8_t* m_data = nullptr;
  std::size_t m_length = 0;
};

}  // namespace WebInterface
