// What moves the messages of one link between the runtime and its peer:
// queued sends, receiving, closing with a reason, and the bookkeeping of
// keep-alive and idle time-outs. A link connection owns one.
#pragma once

#include "web/links/WsMessage.h"
#include "web/server/CloseReason.h"

#include <boost/function.hpp>

#include <atomic>

#include <cstdint>
#include <memory>
#include <string>

namespace WebInterface {

class LinkConnection;

class TransportHandler {
 public:
  enum State : std::uint32_t { kNew = 0, kConnecting = 1, kConnected = 2, kClosed = 3 };
  typedef boost::function<void(WsMessage&, LinkConnection&)> MessageCallback;

  explicit TransportHandler(std::uint16_t port);
  virtual ~TransportHandler();
  TransportHandler(const TransportHandler&) = delete;
  TransportHandler& operator=(const TransportHandler&) = delete;

  virtual bool Attach(LinkConnection& owner);
  // Answers the peer's ping: the keep-alive text as a text message.
  virtual void SendKeepAlive();
  // The text as a new text message.
  virtual bool SendBytes(const std::string& text);
  // Takes the message over.
  virtual bool Send(std::unique_ptr<WsMessage> message) = 0;
  // Writes queued messages; true when nothing is left.
  virtual bool Flush() = 0;
  // Reads at most length bytes of a stream transport; the count read.
  virtual std::uint32_t Receive(std::uint8_t* buffer, std::uint32_t length) = 0;
  // Keeps the reason (may be none) and marks the handler closed.
  virtual void Close(std::unique_ptr<CloseReason> reason);
  virtual bool Service() { return true; }
  virtual bool HasPending() const { return false; }
  virtual void RestartIdleTimer();
  virtual void SetIdleTimeout(std::uint32_t seconds);

  // Only while connected: longer than keepAliveTimeoutMs since the last
  // keep-alive, or longer than the idle time-out since the last activity.
  bool IsTimedOut();

  void SetMessageCallback(const MessageCallback& callback) { m_messageCallback = callback; }
  std::uint32_t GetState() const { return m_state; }
  void SetState(std::uint32_t state) { m_state = state; }
  bool IsClosed() const { return m_closed; }
  const CloseReason* GetCloseReason() const { return m_closeReason.get(); }
  std::uint32_t GetKeepAliveTimeoutMs() const { return m_keepAliveTimeoutMs; }
  void SetKeepAliveTimeoutMs(std::uint32_t ms) { m_keepAliveTimeoutMs = ms; }
  std::uint32_t GetIdleTimeoutS() const { return m_idleTimeoutS; }
  std::uint16_t GetPort() const { return m_port; }
  LinkConnection* GetOwner() const { return m_owner; }

 protected:
  void Deliver(WsMessage& message);
  void NoteKeepAlive();

  MessageCallback m_messageCallback;
  // Read by other threads (an MQTT broker connection watches its TCP
  // session's state from the web server's service thread).
  std::atomic<std::uint32_t> m_state{kNew};
  LinkConnection* m_owner = nullptr;
  bool m_closed = false;
  std::unique_ptr<CloseReason> m_closeReason;
  std::uint32_t m_lastKeepAliveMs = 0;
  std::uint32_t m_lastActivityMs = 0;
  std::uint32_t m_idleTimeoutS = 0;
  std::string m_keepAliveText = "PONG";
  std::uint32_t m_keepAliveTimeoutMs = 0;
  std::uint16_t m_port;
};

}  // namespace WebInterface
