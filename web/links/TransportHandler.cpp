/*
 * Holds the state that the transports of a link share, while Send, Flush and Receive come from the
 * derived class. Deliver passes a message on only once Attach has set an owner and a callback is
 * set. Two tick stamps, one for keep-alive and one for activity, feed IsTimedOut.
 */
#include "web/links/TransportHandler.h"

#include "utility/ClockTime.h"

namespace WebInterface {

TransportHandler::TransportHandler(std::uint16_t port) : m_port(port) {}

TransportHandler::~TransportHandler() {}

bool TransportHandler::Attach(LinkConnection& owner) {
  m_owner = &owner;
  return true;
}

void TransportHandler::NoteKeepAlive() { m_lastKeepAliveMs = KPN::Utility::GetTickCount(); }

void TransportHandler::SendKeepAlive() {
  NoteKeepAlive();
  Send(WsMessage::Copy(std::uint32_t(m_keepAliveText.size()), m_keepAliveText.data(), WsMessage::kText));
}

bool TransportHandler::SendBytes(const std::string& text) {
  return Send(WsMessage::Copy(std::uint32_t(text.size()), text.data(), WsMessage::kText));
}

void TransportHandler::Close(std::unique_ptr<CloseReason> reason) {
  m_closeReason = std::move(reason);
  m_closed = true;
}

void TransportHandler::RestartIdleTimer() { m_lastActivityMs = KPN::Utility::GetTickCount(); }

void TransportHandler::SetIdleTimeout(std::uint32_t seconds) {
  // The timer restarts first, so silence from before the call does not count against the new
  // limit.
  RestartIdleTimer();
  m_idleTimeoutS = seconds;
}

bool TransportHandler::IsTimedOut() {
  if (m_state != kConnected) return false;
  const std::uint32_t now = KPN::Utility::GetTickCount();
  // A counter that wrapped starts the stored ticks over.
  if (now < m_lastKeepAliveMs) m_lastKeepAliveMs = 0;
  if (now < m_lastActivityMs) m_lastActivityMs = 0;
  if (m_keepAliveTimeoutMs != 0 && now - m_lastKeepAliveMs > m_keepAliveTimeoutMs) return true;
  // A limit of 0 switches the check off. The product is 64 bits wide because 32 bits overflow
  // above 4294967 seconds.
  return m_idleTimeoutS != 0 && now - m_lastActivityMs > std::uint64_t(m_idleTimeoutS) * 1000;
}

void TransportHandler::Deliver(WsMessage& message) {
  if (m_messageCallback && m_owner) m_messageCallback(message, *m_owner);
}

}  // namespace WebInterface
