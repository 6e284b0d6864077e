// The web server of a runtime process, on libwebsockets: one context with
// up to three virtual hosts (the web host with the project's web folder,
// the daemon link host of the web visualisation processes, the redirect
// from HTTP to HTTPS) and one service thread that runs every callback and
// hands each connection event to the handlers of the connection's protocol.
// The server knows no page and no message format of its own.
#pragma once

#include "web/WebServerParts.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct lws;
struct lws_context;
struct lws_vhost;
struct lws_client_connect_info;

namespace KPN {
namespace Utility {
class ThreadHandle;
}
}  // namespace KPN

namespace WebInterface {

class LinkConnection;
class PeerConnectionLimit;
class WebServerInstance;
struct WebSettings;
class LwsHandlerAbs;
class WsMessage;

// Wakes a server's service loop from any thread; harmless once the server
// has stopped or gone, so that sessions may keep one as long as they like.
class ServiceWaker {
 public:
  void Wake();
  void SetContext(lws_context* context);

 private:
  std::mutex m_lock;
  lws_context* m_context = nullptr;
};

class LwsServer : public HttpServerAbs {
 public:
  static constexpr uint16_t kDefaultRedirectPort = 80;
  static constexpr uint32_t kDefaultMaxRequestBody = 1u << 20;
  // Pre-padding that libwebsockets needs in front of written bytes.
  static const std::size_t kWritePadding;
  static constexpr std::size_t kSendBufferSize = 4096;
  // Header tables of the context, and the connections one peer address
  // may hold at once on the listening ports (a browser needs a handful).
  static constexpr unsigned kHeaderTables = 256;
  static constexpr std::size_t kConnectionsPerAddress = kHeaderTables / 4;
  // A connection's request head must be complete within this time.
  static constexpr unsigned kHeadTimeoutSeconds = 5;
  // The largest request head the web port takes, and the most header lines
  // in it; a larger one is answered 431. The library's header space holds
  // every head up to this size, however it is made up, and its table of
  // header fields some 90 of them.
  static constexpr std::size_t kMaxRequestHead = 8192;
  static constexpr std::size_t kMaxHeaderFields = 80;
  static constexpr unsigned kHeaderSpace = 3 * kMaxRequestHead + 1024;

  LwsServer();
  // Stops a running service thread first; destroys the context.
  ~LwsServer() override;
  LwsServer(const LwsServer&) = delete;
  LwsServer& operator=(const LwsServer&) = delete;

  // Fills the record that the project load made, as the project's web
  // settings ask: the server, with the JSON tag interface as its "/API"
  // handler when the interface or MQTT is on. False when a part cannot be
  // configured (what was made stays in the record).
  static bool Create(WebServerInstance& record, const WebSettings& settings);

  // The project's own web folder: served under the mount point, with its
  // default document for the bare mount point.
  bool Configure(const WebSettings& settings);
  void SetMount(bool enabled, const std::string& mountPoint, const std::string& defaultDocument);

  // HttpServerAbs
  bool Stop(uint32_t maxWaitMs) override;
  void Configure(const std::string& certificate, const std::string& key, uint32_t redirect) override;
  void SetRedirectPort(uint16_t port) override { m_redirectPort = port; }
  void SetMaxRequestBody(uint32_t bytes) override { m_maxRequestBody = bytes; }
  // Only the www root is the server's: it is the folder of the mount.
  bool Start(VisuServiceAbs* visu, uint16_t port, const std::string& webRoot, const std::string& wwwRoot,
             const std::string& fontsRoot) override;

  // TLS is on when both files are given.
  void SetTlsFiles(const std::string& certificate, const std::string& key, bool redirectToHttps);
  // Handlers are added before Start and kept until the server goes.
  void AddHandler(const boost::shared_ptr<LwsHandlerAbs>& handler);

  // Opens an outgoing WebSocket through the web host whose received
  // messages go to onMessage; the connection's per-session storage is the
  // block. Nothing when libwebsockets makes no connection.
  std::unique_ptr<LinkConnection> ConnectClient(void* block,
                                                const boost::function<void(WsMessage&, LinkConnection&)>& onMessage,
                                                const std::string& address, const std::string& path,
                                                const std::string& protocol, const std::string& host, uint16_t port,
                                                int tls);

  // The request's URL into the buffer (with its terminator); false when it
  // does not fit or cannot be read.
  static bool ReadUrl(lws* wsi, char* buffer, int size);
  // Serves the file with the content type of its extension; false when
  // the connection must be closed.
  static bool ServeFile(lws* wsi, const std::string& path, const char* extraHeaders, int extraLength);
  // Writes status, content type, "access-control-allow-origin: *" (the API
  // key travels in the body, never in a cookie, so any page may call) and
  // the body; with "connection: close" when the caller closes the
  // connection after it.
  bool SendHttpResponse(lws* wsi, const std::string& body, const std::string& contentType, uint32_t status,
                        bool closing = false);
  // The same for a body whose text follows `headroom` bytes of room in the
  // storage: with at least LWS_PRE of them, a long text goes out from
  // where it is, in one write, without a copy of it.
  bool SendHttpResponse(lws* wsi, std::string& storage, std::size_t headroom, const std::string& contentType,
                        uint32_t status, bool closing = false);

  // The port the web host listens on (the one asked for, or the one the
  // system chose for port 0); 0 while it does not listen.
  uint16_t GetPort() const;
  uint16_t GetRedirectListenPort() const;
  bool IsRunning() const { return m_threadRunning.load() != 0; }
  bool HasContext() const { return m_context != nullptr; }
  bool IsTlsOn() const { return !m_certificateFile.empty() && !m_privateKeyFile.empty(); }
  uint32_t GetMaxRequestBody() const { return m_maxRequestBody; }
  // The buffer handlers write WebSocket frames from: kWritePadding bytes,
  // then kSendBufferSize bytes. Used on the service thread only.
  unsigned char* GetWriteBuffer() { return m_writeBuffer.data(); }
  lws_context* GetContext() const { return m_context; }
  lws_vhost* GetWebHost() const { return m_webHost; }
  // Wakes the service loop for a pass now (any thread).
  void Wake() { m_waker->Wake(); }
  const boost::shared_ptr<ServiceWaker>& GetWaker() const { return m_waker; }
  // Passes of the service loop so far.
  uint64_t GetServicePasses() const { return m_passes.load(); }

  // Servers alive in the process, and libwebsockets contexts they hold.
  static int LiveCount();
  static int LiveContextCount();

  // Notes that the connection's transaction completes now (see
  // RefusePipelinedBody).
  void NoteCompletion(lws* wsi);

  // The libwebsockets callbacks of the protocol tables.
  static int ProtocolCallback(lws* wsi, int reason, void* user, void* in, std::size_t len);
  static int SendHttpsRedirect(lws* wsi, int reason, void* user, void* in, std::size_t len);

 private:
  // The header and the text; inPlace, when not null, is the text itself
  // with LWS_PRE bytes of room in front of it.
  bool SendHttpText(lws* wsi, const char* text, std::size_t length, unsigned char* inPlace,
                    const std::string& contentType, uint32_t status, bool closing);
  struct Timer;

  bool Initialize(VisuServiceAbs* visu);
  bool CreateWebContext();
  bool CreateDaemonContext(VisuServiceAbs* visu);
  void CreateRedirectContext();
  bool HandleMountedRequest(lws* wsi, void* in, std::size_t len, bool& handled);
  int Dispatch(lws* wsi, int reason, void* user, void* in, std::size_t len);
  int Redirect(lws* wsi, int reason);
  bool RefusePipelinedBody(lws* wsi);
  // A connection that sent a forbidden frame, when it may write: closes it
  // with 1002 (true); false for every other connection.
  bool EndGuardedConnection(lws* wsi, int reason);
  // Answers the heads too large whose turn it is 431 and ends their
  // connections.
  void AnswerRefusedHeads();
  void ServiceThread();
  void ArmTimer();
  void DestroyContext();

  std::string m_certificateFile;
  std::string m_privateKeyFile;
  bool m_redirectToHttps = true;
  int m_port = 80;
  uint16_t m_redirectPort = kDefaultRedirectPort;
  uint32_t m_maxRequestBody = kDefaultMaxRequestBody;
  std::atomic<int> m_threadRunning{0};
  std::atomic<int> m_serviceLoop{1};
  std::atomic<uint64_t> m_passes{0};
  std::vector<boost::shared_ptr<LwsHandlerAbs> > m_handlers;
  std::multimap<int, boost::shared_ptr<LwsHandlerAbs> > m_handlersByProtocol;
  lws_context* m_context = nullptr;
  lws_vhost* m_webHost = nullptr;
  lws_vhost* m_daemonHost = nullptr;
  lws_vhost* m_daemonHost6 = nullptr;
  lws_vhost* m_redirectHost = nullptr;
  std::vector<unsigned char> m_writeBuffer;
  std::unique_ptr<KPN::Utility::ThreadHandle> m_thread;
  std::unique_ptr<Timer> m_timer;
  boost::shared_ptr<ServiceWaker> m_waker;
  // Service thread only.
  std::unique_ptr<PeerConnectionLimit> m_peers;
  // The bytes each kept connection had taken from its socket when it
  // last completed a transaction: a request that is there without a
  // further read was sent before that answer, pipelined behind it.
  std::map<lws*, std::int64_t> m_completedAtBytes;
  static constexpr std::uint32_t kRefusalLogPeriodMs = 10000;
  bool m_refusalLogged = false;
  std::uint32_t m_lastRefusalLogMs = 0;
  bool m_mountEnabled = false;
  std::string m_mountPoint;
  std::string m_mountOrigin;
  std::string m_defaultDocument;
};

// Connection helpers of the handlers.
class CloseReason;
// Hands the reason's status and text (cut to what a close frame holds) to
// the connection; nothing when either is missing.
void SetCloseReason(lws* wsi, const CloseReason* reason);
void RequestWritable(lws* wsi);
// -1 without a connection.
int GetSocket(lws* wsi);
bool IsPostRequest(lws* wsi);
// Whether the request's URL carries a query part ("?...").
bool HasQuery(lws* wsi);
// Completes the HTTP transaction, the connection kept for the next request
// where HTTP/1.1 allows it; true when the connection must close.
bool CompleteTransaction(lws* wsi);
// The server a connection belongs to; null for none.
LwsServer* ServerOf(lws* wsi);
// The host of a redirect's location: the Host header when it is a host
// name or a bracketed IPv6 literal, without its port; otherwise the local
// address of the socket.
std::string RedirectHost(const std::string& header, int socket);

}  // namespace WebInterface
