/*
 * Puts one interface over the different transports: calls go on to the handler, and a link without
 * one answers false or 0 or does nothing. The factories install the handler before opening it, so
 * the message route exists when the transport starts. Received messages come back through the
 * lambda set in SetHandler to OnMessage and from there to the user's callback. Service is meant to
 * be called repeatedly until it returns false.
 */
#include "web/links/LinkConnection.h"

#include "web/links/DaemonLinkClient.h"
#include "web/links/TcpTransportHandler.h"
#include "web/links/WsProtocolHandler.h"

#include <libwebsockets.h>

namespace WebInterface {

LinkConnection::~LinkConnection() {
  // The handler goes while m_name and the callbacks still exist; left to member order it would
  // outlive m_name. Clearing the name callback first keeps a late SetName from reaching the user.
  m_nameCallback.clear();
  m_handler.reset();
}

void LinkConnection::SetHandler(std::unique_ptr<TransportHandler> handler) {
  m_handler = std::move(handler);
  if (m_handler)
    m_handler->SetMessageCallback(
        [this](WsMessage& message, LinkConnection& connection) { OnMessage(message, connection); });
}

std::unique_ptr<LinkConnection> LinkConnection::CreateTcpClient(const std::string& host, std::uint16_t port,
                                                                std::uint32_t waitMs) {
  std::unique_ptr<LinkConnection> connection(new LinkConnection);
  // Only builds the link: no connection is tried until the handler's Attach runs.
  connection->SetHandler(
      std::unique_ptr<TransportHandler>(new TcpTransportHandler(host, port, waitMs, kTcpReceiveBuffer)));
  return connection;
}

std::unique_ptr<LinkConnection> LinkConnection::CreateWsClient(lws_client_connect_info& info,
                                                               unsigned char* writeBuffer, std::uint32_t fragmentSize) {
  std::unique_ptr<LinkConnection> connection(new LinkConnection);
  WsProtocolHandler* handler = new WsProtocolHandler(std::uint16_t(info.port), writeBuffer, fragmentSize);
  connection->SetHandler(std::unique_ptr<TransportHandler>(handler));
  // On failure the return destroys the connection and with it the handler, so the raw pointer
  // needs no delete.
  if (!handler->Connect(*connection, info)) return nullptr;
  return connection;
}

std::unique_ptr<LinkConnection> LinkConnection::CreateWsServerSide(lws* wsi, std::uint16_t port,
                                                                   unsigned char* writeBuffer,
                                                                   std::uint32_t fragmentSize) {
  std::unique_ptr<LinkConnection> connection(new LinkConnection);
  WsProtocolHandler* handler = new WsProtocolHandler(port, writeBuffer, fragmentSize);
  connection->SetHandler(std::unique_ptr<TransportHandler>(handler));
  handler->AttachWsi(*connection, wsi);
  return connection;
}

std::unique_ptr<LinkConnection> LinkConnection::CreateDaemonLink(std::uint16_t port, const std::string& path) {
  std::unique_ptr<LinkConnection> connection(new LinkConnection);
  DaemonLinkClient* handler = new DaemonLinkClient(port, path);
  connection->SetHandler(std::unique_ptr<TransportHandler>(handler));
  if (!handler->Attach(*connection)) return nullptr;
  return connection;
}

void LinkConnection::OnMessage(WsMessage& message, LinkConnection& connection) {
  // Messages that arrive before SetOnMessage has been called are dropped.
  if (m_onMessage) m_onMessage(message, connection);
}

bool LinkConnection::Send(std::unique_ptr<WsMessage> message) {
  return m_handler && m_handler->Send(std::move(message));
}

void LinkConnection::SendKeepAlive() {
  if (m_handler) m_handler->SendKeepAlive();
}

bool LinkConnection::Service() {
  if (m_handler && m_handler->Service()) return true;
  // Runs again for each further call once the link is gone, so the caller should stop at the first
  // false. A daemon link that times out still gives true for that pass and false on the next.
  if (m_onClose) m_onClose(*this);
  return false;
}

bool LinkConnection::HasPending() const { return m_handler && m_handler->HasPending(); }

std::uint32_t LinkConnection::Receive(std::uint8_t* buffer, std::uint32_t length) {
  return m_handler ? m_handler->Receive(buffer, length) : 0;
}

bool LinkConnection::Flush() { return m_handler && m_handler->Flush(); }

void LinkConnection::Close(std::unique_ptr<CloseReason> reason) {
  if (m_handler) m_handler->Close(std::move(reason));
}

void LinkConnection::SetIdleTimeout(std::uint32_t seconds) {
  if (m_handler) m_handler->SetIdleTimeout(seconds);
}

void LinkConnection::RaiseSilenceTimeout(std::uint32_t seconds) {
  if (!m_handler) return;
  const std::uint64_t ms = std::uint64_t(seconds) * 1000;
  // With 30000 ms set, 20 seconds (20000) changes nothing, while 60 seconds raises it to 60000.
  if (ms > m_handler->GetKeepAliveTimeoutMs()) m_handler->SetKeepAliveTimeoutMs(std::uint32_t(ms));
}

void LinkConnection::SetName(const std::string& name) {
  // Stored first, so a callback that calls GetName sees the new name.
  m_name = name;
  if (m_nameCallback) m_nameCallback(m_name);
}

}  // namespace WebInterface
