// One link of the web interface: the transport handler that moves its
// messages, and its user's message and close callbacks. The factories make
// the links over TCP, outgoing and accepted WebSockets, and the web
// visualisation process's link to its daemon.
#pragma once

#include "web/links/TransportHandler.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

struct lws;
struct lws_client_connect_info;

namespace WebInterface {

class LinkConnection {
 public:
  typedef boost::function<void(LinkConnection&)> CloseFunction;
  typedef boost::function<void(WsMessage&, LinkConnection&)> MessageFunction;
  typedef boost::function<void(const std::string&)> NameCallback;

  static constexpr std::uint32_t kTcpReceiveBuffer = 16384;

  LinkConnection() {}
  virtual ~LinkConnection();
  LinkConnection(const LinkConnection&) = delete;
  LinkConnection& operator=(const LinkConnection&) = delete;

  static std::unique_ptr<LinkConnection> CreateTcpClient(const std::string& host, std::uint16_t port,
                                                         std::uint32_t waitMs);
  // Nothing when libwebsockets makes no connection.
  static std::unique_ptr<LinkConnection> CreateWsClient(lws_client_connect_info& info, unsigned char* writeBuffer,
                                                        std::uint32_t fragmentSize);
  static std::unique_ptr<LinkConnection> CreateWsServerSide(lws* wsi, std::uint16_t port, unsigned char* writeBuffer,
                                                            std::uint32_t fragmentSize);
  // Nothing when the link cannot be opened.
  static std::unique_ptr<LinkConnection> CreateDaemonLink(std::uint16_t port, const std::string& path);

  // Hands a received message to the user's message function.
  void OnMessage(WsMessage& message, LinkConnection& connection);
  // The message belongs to the handler from then on.
  bool Send(std::unique_ptr<WsMessage> message);
  void SendKeepAlive();
  // False (after the close function) when the link is gone.
  bool Service();
  bool HasPending() const;
  std::uint32_t Receive(std::uint8_t* buffer, std::uint32_t length);
  bool Flush();
  // The reason belongs to the handler from then on.
  void Close(std::unique_ptr<CloseReason> reason);
  void SetIdleTimeout(std::uint32_t seconds);
  // Raises, never lowers, the longest silence allowed since the last
  // keep-alive.
  void RaiseSilenceTimeout(std::uint32_t seconds);
  void SetNameCallback(const NameCallback& callback) { m_nameCallback = callback; }
  void SetName(const std::string& name);
  const std::string& GetName() const { return m_name; }

  void SetOnClose(const CloseFunction& f) { m_onClose = f; }
  void SetOnMessage(const MessageFunction& f) { m_onMessage = f; }
  TransportHandler* GetHandler() const { return m_handler.get(); }
  // Takes the handler over and routes its messages to OnMessage.
  void SetHandler(std::unique_ptr<TransportHandler> handler);

 private:
  CloseFunction m_onClose;
  MessageFunction m_onMessage;
  std::unique_ptr<TransportHandler> m_handler;
  std::string m_name;
  NameCallback m_nameCallback;
};

}  // namespace WebInterface
