// The web server's handler of the JSON tag interface: HTTP requests to
// "/API" (a GET gives a fixed test answer, a POST body goes to the JSON tag
// interface) and the WebSocket protocol sessions that run through the web
// server: the hyp tag protocol's sessions ("hyp-protocol") and the client
// sessions of MQTT over WebSocket ("mqttv3.1").
#pragma once

#include "web/api/ApiService.h"
#include "web/links/ProtocolHandlerAbs.h"
#include "web/server/LwsHandlerAbs.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace WebInterface {

class ApiService;
class ClientService;
class HypClient;
class LwsServer;

class ApiRequestHandler : public LwsHandlerAbs {
 public:
  ApiRequestHandler(const boost::shared_ptr<ApiService>& owner, LwsServer& server, std::uint32_t bufferSize,
                    const std::string& path);
  ~ApiRequestHandler() override;

  bool OnEstablished(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnClientEstablished(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnClientConnectionError(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnClosed(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnWriteable(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnReceive(int id, bool binary, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnHttp(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnHttpBody(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnHttpBodyCompletion(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  void OnService() override;

  // A WebSocket client session through the web server (MQTT over
  // WebSocket); it belongs to its caller, not to this handler. Null when
  // no connection can be opened. Service thread only.
  boost::shared_ptr<HypClient> CreateWsSession(const ProtocolDescriptor& descriptor, const std::string& address,
                                               const std::string& path, const std::string& protocol,
                                               const std::string& host, std::uint16_t port, int tls);
  // Closes every hyp session (any thread: the closing is done on the
  // server's next service pass).
  void CloseSessions();

  // The owner's service of TCP protocol sessions.
  ClientService& GetClientService();
  const boost::shared_ptr<ApiService>& GetOwner() const { return m_owner; }
  std::size_t SessionCount() const { return m_sessionCount.load(); }
  // Client-connect blocks alive in the process.
  static int LiveClientBlocks();

 private:
  // Once, on the service thread: the tags of the tag tree are kept current
  // by the communications from then on, so that reads and pushes show
  // what the PLC has.
  void KeepTagsCurrent();
  boost::shared_ptr<HypClient> SessionOf(int id, void* user) const;
  void Forget(int id, void* user, const boost::shared_ptr<HypClient>& session);
  bool RefuseBody(lws* wsi);

  boost::shared_ptr<ApiService> m_owner;
  LwsServer& m_server;
  unsigned char* m_buffer;
  std::uint32_t m_bufferSize;
  std::string m_path;
  std::vector<boost::shared_ptr<HypClient>> m_sessions;
  ProtocolDescriptor m_hypDescriptor;
  std::atomic<int> m_closeRequested{0};
  std::atomic<std::size_t> m_sessionCount{0};
  bool m_tagsKept = false;
  // The reply of the last "/API" request (service thread only).
  ApiReply m_reply;
};

}  // namespace WebInterface
