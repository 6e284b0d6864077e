#include "web/server/LwsServer.h"

#include "platform/wince/Wait.h"
#include "project/web/WebServerSettings.h"
#include "utility/ClockTime.h"
#include "utility/Log.h"
#include "utility/ShowMessageBox.h"
#include "utility/SystemError.h"
#include "utility/ThreadHandle.h"
#include "web/WebServerInstance.h"
#include "web/api/ApiRequestHandler.h"
#include "web/api/ApiService.h"
#include "web/links/LinkConnection.h"
#include "web/server/CloseReason.h"
#include "web/server/HttpHelpers.h"
#include "web/server/HttpSessionData.h"
#include "web/server/LwsHandlerAbs.h"
#include "web/server/LwsLogSink.h"
#include "web/server/PeerLimit.h"
#include "web/server/SocketGuard.h"
#include "platform/wince/SocketBytes.h"

#include <boost/make_shared.hpp>

#include <libwebsockets.h>
#include <openssl/ssl.h>

#include <cctype>
#include <cstring>
#include <new>
#include <sstream>
#include <thread>

namespace WebInterface {

namespace {

std::atomic<int> g_liveServers{0};
std::atomic<int> g_liveContexts{0};

int WebCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
  return LwsServer::ProtocolCallback(wsi, reason, user, in, len);
}

int RedirectCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
  return LwsServer::SendHttpsRedirect(wsi, reason, user, in, len);
}

// Receive buffers of the WebSocket protocols.
constexpr size_t kReceiveBuffer = 4196;
// A per-session slot that holds one pointer (the record or the session of
// the connection).
constexpr size_t kPointerSlot = sizeof(void*);
// The most one send of an HTTP answer takes; the library sends the rest of
// a long answer in pieces of this size, one per service pass (with the
// library's default of 4 KB, a 3 MB answer took some 700 passes).
constexpr size_t kHttpSendChunk = 64 * 1024;

// The first entry of each table is the one libwebsockets uses for plain
// HTTP on that host.
const lws_protocols kWebProtocols[] = {
    {"http-only", &WebCallback, kPointerSlot, 0, kHttpProtocolId, nullptr, kHttpSendChunk},
    {"control-protocol", &WebCallback, 272, kReceiveBuffer, kControlProtocolId, nullptr, 0},
    {"hyp-protocol", &WebCallback, kPointerSlot, kReceiveBuffer, kHypProtocolId, nullptr, 0},
    {"mqttv3.1", &WebCallback, kPointerSlot, kReceiveBuffer, kMqttProtocolId, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

const lws_protocols kDaemonProtocols[] = {
    {"daemon-kvb-protocol", &WebCallback, 256, kReceiveBuffer, kDaemonLinkProtocolId, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

const lws_protocols kRedirectProtocols[] = {
    {"http-only", &RedirectCallback, kPointerSlot, 0, kRedirectProtocolId, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

const char kCipherList[] =
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:"
    "ECDHE-RSA-CHACHA20-POLY1305:ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-SHA384:ECDHE-RSA-AES256-SHA384:ECDHE-ECDSA-AES128-SHA256:ECDHE-RSA-AES128-SHA256";

// One pass of the service loop at least this often while nothing happens.
constexpr lws_usec_t kServicePeriod = 100 * LWS_US_PER_MS;

void ShowError(const std::string& text) {
  KPN::Utility::ShowMessageBox("Error", text.c_str(), KPN::Utility::System::MT::IconError);
}

std::string PortInUseText(const char* what, unsigned port, const char* tail) {
  std::ostringstream text;
  text << "RodAziz: Failed to start " << what << ". Please make sure no other application is using port: " << port
       << ". " << tail;
  return text.str();
}

bool IsHostNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'; }

// A host name of letters, digits and hyphens in labels of 1 to 63
// characters, none beginning or ending with a hyphen.
bool IsHostName(const std::string& name) {
  if (name.empty() || name.size() > 253) return false;
  std::string::size_type start = 0;
  while (start <= name.size()) {
    std::string::size_type dot = name.find('.', start);
    if (dot == std::string::npos) dot = name.size();
    const std::string label = name.substr(start, dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!IsHostNameChar(c) || c == '.') return false;
    start = dot + 1;
  }
  return true;
}

bool IsIpv6Literal(const std::string& text) {
  if (text.size() < 2) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
  return text.find(':') != std::string::npos;
}

bool IsPort(const std::string& text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

// The 100 ms timer of the service loop; the structure starts with the
// timer entry, so the entry's address is the structure's.
struct LwsServer::Timer {
  lws_sorted_usec_list_t entry;
  LwsServer* server;
};

const std::size_t LwsServer::kWritePadding = LWS_PRE;

std::string RedirectHost(const std::string& header, int socket) {
  std::string host = header;
  if (!host.empty() && host.front() == '[') {
    const std::string::size_type close = host.find(']');
    if (close != std::string::npos && IsIpv6Literal(host.substr(1, close - 1)) &&
        (close + 1 == host.size() || (host[close + 1] == ':' && IsPort(host.substr(close + 2)))))
      return host.substr(0, close + 1);
  } else {
    const std::string::size_type colon = host.find(':');
    if (colon != std::string::npos) {
      if (!IsPort(host.substr(colon + 1)))
        host.clear();
      else
        host.resize(colon);
    }
    if (IsHostName(host)) return host;
  }
  return GetLocalAddress(socket);
}

LwsServer::LwsServer()
    : m_writeBuffer(LWS_PRE + kSendBufferSize, 0),
      m_timer(new Timer),
      m_waker(boost::make_shared<ServiceWaker>()),
      m_peers(new PeerConnectionLimit(kConnectionsPerAddress)) {
  std::memset(&m_timer->entry, 0, sizeof m_timer->entry);
  m_timer->server = this;
  ++g_liveServers;
}

LwsServer::~LwsServer() {
  Stop(30000);
  DestroyContext();
  --g_liveServers;
}

int LwsServer::LiveCount() { return g_liveServers.load(); }
int LwsServer::LiveContextCount() { return g_liveContexts.load(); }

bool LwsServer::Create(WebServerInstance& record, const WebSettings& settings) {
  if (!settings.visuEnabled && !settings.apiEnabled) return true;
  const boost::shared_ptr<LwsServer> server = boost::make_shared<LwsServer>();
  record.httpServer = server;
  if (!server->Configure(settings)) return false;
  if (settings.apiEnabled) {
    const boost::shared_ptr<ApiService> api = boost::make_shared<ApiService>();
    record.apiMqttService = api;
    const boost::shared_ptr<ApiRequestHandler> handler = api->CreateRequestHandler(*server, "/API");
    api->CreateClientService(kSendBufferSize);
    server->AddHandler(handler);
    if (!api->Init(settings)) return false;
  }
  // The web visualisation's session handler comes with the web
  // visualisation; until then its slot stays empty.
  return true;
}

bool LwsServer::Configure(const WebSettings& settings) {
  SetMount(settings.mountEnabled, settings.mountPoint, settings.defaultDocument);
  return true;
}

void LwsServer::SetMount(bool enabled, const std::string& mountPoint, const std::string& defaultDocument) {
  m_mountEnabled = enabled;
  m_mountPoint = mountPoint;
  m_defaultDocument = defaultDocument;
}

void LwsServer::Configure(const std::string& certificate, const std::string& key, uint32_t redirect) {
  SetTlsFiles(certificate, key, redirect != 0);
}

void LwsServer::SetTlsFiles(const std::string& certificate, const std::string& key, bool redirectToHttps) {
  m_certificateFile = certificate;
  m_privateKeyFile = key;
  m_redirectToHttps = redirectToHttps;
}

void LwsServer::AddHandler(const boost::shared_ptr<LwsHandlerAbs>& handler) {
  if (!handler) return;
  m_handlers.push_back(handler);
  for (int id : handler->GetProtocolIds()) m_handlersByProtocol.insert(std::make_pair(id, handler));
}

bool LwsServer::Start(VisuServiceAbs* visu, uint16_t port, const std::string&, const std::string& wwwRoot,
                      const std::string&) {
  if (m_threadRunning.load() != 0) {
    KPN_LOG(kq::Logger::Log::Error, "Web") << "Web server is already running!\n";
    return false;
  }
  InstallLwsLogSink();
  m_port = port;
  m_mountOrigin = wwwRoot;
  if (!Initialize(visu)) {
    KPN_LOG(kq::Logger::Log::Error, "Web") << "Failed to initialize the web server.\n";
    return false;
  }
  // Without a handler there is nothing to serve and no context to service.
  if (!m_context) return true;
  // Set before the thread exists, so that a Stop right after Start is
  // never undone by the thread's own start.
  m_serviceLoop.store(1);
  m_threadRunning.store(1);
  m_thread.reset();
  try {
    m_thread.reset(new KPN::Utility::ThreadHandle([this] { ServiceThread(); }));
  } catch (const std::bad_alloc&) {
    KPN_LOG(kq::Logger::Log::Error, "Web") << "Error:unable to create thread.\n";
    m_threadRunning.store(0);
    DestroyContext();
    return false;
  } catch (...) {
    m_threadRunning.store(0);
    DestroyContext();
    throw;
  }
  return true;
}

bool LwsServer::Initialize(VisuServiceAbs* visu) {
  KPN_LOG(kq::Logger::Log::Info, "Web") << "Initializing server...!\n";
  if (m_handlers.empty()) return true;
  if (!CreateWebContext() || !CreateDaemonContext(visu)) {
    DestroyContext();
    return false;
  }
  KPN_LOG(kq::Logger::Log::Info, "Web") << "Server successfully initialized...!\n";
  return true;
}

bool LwsServer::CreateWebContext() {
  const bool tls = IsTlsOn();
  lws_context_creation_info info;
  std::memset(&info, 0, sizeof info);
  info.options = LWS_SERVER_OPTION_EXPLICIT_VHOSTS | (tls ? LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT : 0);
  info.user = this;
  // Every connection holds a header table until its request head is in;
  // one address may hold at most a quarter of them (see Dispatch), so
  // that one client sending its heads slowly cannot take them all.
  info.max_http_header_pool = kHeaderTables;
  info.timeout_secs_ah_idle = kHeadTimeoutSeconds;
  info.max_http_header_data = kHeaderSpace;
  m_context = lws_create_context(&info);
  if (!m_context) {
    ShowError("RodAziz: Failed to start the the web server. The redirect feature will be disabled.");
    KPN_LOG(kq::Logger::Log::Error, "Web") << "Failed to create web context!\n";
    return false;
  }
  ++g_liveContexts;
  m_waker->SetContext(m_context);
  info.port = m_port;
  info.iface = nullptr;
  info.vhost_name = "web";
  info.protocols = kWebProtocols;
  info.options |= LWS_SERVER_OPTION_FAIL_UPON_UNABLE_TO_BIND;
  if (tls) {
    info.ssl_cert_filepath = m_certificateFile.c_str();
    info.ssl_private_key_filepath = m_privateKeyFile.c_str();
    info.ssl_cipher_list = kCipherList;
    info.ssl_options_set = SSL_OP_NO_SSLv3 | SSL_OP_NO_TLSv1 | SSL_OP_NO_TLSv1_1;
    // Every handler speaks HTTP/1.1.
    info.alpn = "http/1.1";
  }
  m_webHost = lws_create_vhost(m_context, &info);
  if (!m_webHost) {
    ShowError(PortInUseText("the web server", unsigned(m_port), "The RodAziz will be disabled."));
    KPN_LOG(kq::Logger::Log::Error, "Web") << "Failed to create CLIENT<->DAEMON context!\n";
    return false;
  }
  return true;
}

bool LwsServer::CreateDaemonContext(VisuServiceAbs* visu) {
  if (!visu) return true;
  // The web visualisation processes of this runtime are its only peers:
  // the link listens on the loopback of each family and nowhere else, on
  // one port (the IPv6 one takes the port the IPv4 one got).
  lws_context_creation_info info;
  std::memset(&info, 0, sizeof info);
  info.port = visu->GetDaemonLinkPort();
  info.iface = "127.0.0.1";
  info.vhost_name = "daemon";
  info.protocols = kDaemonProtocols;
  info.options = LWS_SERVER_OPTION_FAIL_UPON_UNABLE_TO_BIND | LWS_SERVER_OPTION_DISABLE_IPV6;
  info.timeout_secs_ah_idle = kHeadTimeoutSeconds;
  info.user = this;
  m_daemonHost = lws_create_vhost(m_context, &info);
  if (!m_daemonHost) {
    ShowError(PortInUseText("the web server", unsigned(info.port), "The RodAziz will be disabled."));
    KPN_LOG(kq::Logger::Log::Error, "RodAziz") << "Failed to create DAEMON<->KVB context!\n";
    return false;
  }
  const int port = lws_get_vhost_listen_port(m_daemonHost);
  visu->SetDaemonLinkPort(uint16_t(port));
  info.port = port;
  info.iface = "::1";
  info.vhost_name = "daemon6";
  info.options = LWS_SERVER_OPTION_FAIL_UPON_UNABLE_TO_BIND | LWS_SERVER_OPTION_IPV6_V6ONLY_MODIFY |
                 LWS_SERVER_OPTION_IPV6_V6ONLY_VALUE;
  m_daemonHost6 = lws_create_vhost(m_context, &info);
  // A system without IPv6 loopback still has the link on IPv4, which is
  // the address the web visualisation processes use.
  if (!m_daemonHost6) {
    KPN_LOG(kq::Logger::Log::Warning, "RodAziz") << "The daemon link does not listen on ::1 port " << port << ".\n";
  }
  CreateRedirectContext();
  return true;
}

void LwsServer::CreateRedirectContext() {
  if (!IsTlsOn() || !m_redirectToHttps) return;
  lws_context_creation_info info;
  std::memset(&info, 0, sizeof info);
  info.port = m_redirectPort;
  info.vhost_name = "redirect";
  info.protocols = kRedirectProtocols;
  info.gid = -1;
  info.uid = -1;
  info.options = LWS_SERVER_OPTION_FAIL_UPON_UNABLE_TO_BIND;
  info.user = this;
  m_redirectHost = lws_create_vhost(m_context, &info);
  if (!m_redirectHost) {
    ShowError(
        PortInUseText("the redirect from HTTP to HTTPS", m_redirectPort, "The redirect feature will be disabled."));
    KPN_LOG(kq::Logger::Log::Error, "RodAziz") << "Failed to create HTTP to HTTPS context!\n";
  }
}

uint16_t LwsServer::GetPort() const { return m_webHost ? uint16_t(lws_get_vhost_listen_port(m_webHost)) : 0; }

uint16_t LwsServer::GetRedirectListenPort() const {
  return m_redirectHost ? uint16_t(lws_get_vhost_listen_port(m_redirectHost)) : 0;
}

void LwsServer::ArmTimer() {
  lws_sul_schedule(
      m_context, 0, &m_timer->entry,
      [](lws_sorted_usec_list_t* entry) { reinterpret_cast<Timer*>(entry)->server->ArmTimer(); }, kServicePeriod);
}

void LwsServer::ServiceThread() {
  KPN_LOG(kq::Logger::Log::Info, "Web") << "Starting server...!\n";
  ArmTimer();
  while (m_serviceLoop.load() != 0) {
    lws_service(m_context, 0);
    AnswerRefusedHeads();
    ++m_passes;
    for (const boost::shared_ptr<LwsHandlerAbs>& handler : m_handlers) handler->OnService();
    // A yield, not a sleep: a zero-length sleep still waits out the
    // timer slack (some 50 us) on every pass.
    std::this_thread::yield();
  }
  lws_sul_cancel(&m_timer->entry);
  GuardedSockets::ForgetAll();
  m_threadRunning.store(0);
}

void ServiceWaker::Wake() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_context) lws_cancel_service(m_context);
}

void ServiceWaker::SetContext(lws_context* context) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_context = context;
}

bool LwsServer::Stop(uint32_t maxWaitMs) {
  m_serviceLoop.store(0);
  if (m_thread) {
    Wake();
    if (WaitForSingleObject(m_thread->GetHandle(), maxWaitMs) != WAIT_OBJECT_0) return false;
    m_thread.reset();
  }
  // The context goes while the handlers are still here, so that the
  // connections it closes reach their handlers; then the handlers go,
  // which also ends their references to this server.
  DestroyContext();
  m_handlersByProtocol.clear();
  m_handlers.clear();
  return true;
}

void LwsServer::DestroyContext() {
  if (!m_context) return;
  m_waker->SetContext(nullptr);
  lws_context_destroy(m_context);
  m_context = nullptr;
  m_webHost = m_daemonHost = m_daemonHost6 = m_redirectHost = nullptr;
  --g_liveContexts;
}

LwsServer* ServerOf(lws* wsi) {
  lws_context* context = wsi ? lws_get_context(wsi) : nullptr;
  return context ? static_cast<LwsServer*>(lws_context_user(context)) : nullptr;
}

int LwsServer::ProtocolCallback(lws* wsi, int reason, void* user, void* in, std::size_t len) {
  LwsServer* server = ServerOf(wsi);
  return server ? server->Dispatch(wsi, reason, user, in, len) : 0;
}

int LwsServer::Dispatch(lws* wsi, int reason, void* user, void* in, std::size_t len) {
  if (reason == LWS_CALLBACK_FILTER_NETWORK_CONNECTION) {
    // A new connection on one of the listening ports, before it takes
    // a header table; the input is its socket.
    const int socket = int(reinterpret_cast<std::intptr_t>(in));
    if (m_peers->Admit(socket)) {
      // What a client of the web port sends passes the guard first.
      if (m_webHost && lws_get_vhost(wsi) == m_webHost)
        GuardedSockets::Watch(socket, IsTlsOn(), kMaxRequestHead, kMaxHeaderFields);
      return 0;
    }
    const std::uint32_t now = KPN::Utility::GetTickCount();
    if (!m_refusalLogged || now - m_lastRefusalLogMs >= kRefusalLogPeriodMs) {
      m_refusalLogged = true;
      m_lastRefusalLogMs = now;
      KPN_LOG(kq::Logger::Log::Warning, "Web")
          << "A connection from " << GetPeerAddress(socket) << " is refused: that address holds "
          << m_peers->GetPerAddress() << " connections already.\n";
    }
    return 1;
  }
  GuardedSockets::Bind(wsi);
  if (reason == LWS_CALLBACK_CLOSED_HTTP || reason == LWS_CALLBACK_CLOSED || reason == LWS_CALLBACK_WSI_DESTROY) {
    m_completedAtBytes.erase(wsi);
    GuardedSockets::Forget(wsi);
  }
  if ((reason == LWS_CALLBACK_HTTP_WRITEABLE || reason == LWS_CALLBACK_SERVER_WRITEABLE) &&
      EndGuardedConnection(wsi, reason))
    return -1;
  const lws_protocols* protocol = lws_get_protocol(wsi);
  if (!protocol) return 0;
  if (reason == LWS_CALLBACK_HTTP) {
    if (!user) return 1;
    if (RefusePipelinedBody(wsi)) return 1;
    GuardedSockets::SetAnswering(wsi, true);
    HttpSessionData::Create(user);
  }
  if (reason == LWS_CALLBACK_CLOSED_HTTP || reason == LWS_CALLBACK_HTTP_DROP_PROTOCOL) {
    HttpSessionData::Release(user);
    return 0;
  }
  const int id = int(protocol->id);
  bool handled = false;
  bool result = true;
  const auto range = m_handlersByProtocol.equal_range(id);
  for (auto entry = range.first; entry != range.second && !handled; ++entry) {
    const boost::shared_ptr<LwsHandlerAbs> handler = entry->second;
    LwsHandlerAbs& h = *handler;
    switch (reason) {
      case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION:
        result = h.OnFilterProtocolConnection(id, wsi, user, in, len, handled);
        break;
      case LWS_CALLBACK_SERVER_NEW_CLIENT_INSTANTIATED:
        result = h.OnNewClientInstantiated(id, wsi, user, in, len, handled);
        break;
      // An outgoing WebSocket (MQTT over WebSocket) ends with its own
      // reason; its handler must learn of it too, or the session would
      // never be replaced.
      case LWS_CALLBACK_CLIENT_CLOSED:
      case LWS_CALLBACK_CLOSED: result = h.OnClosed(id, wsi, user, in, len, handled); break;
      case LWS_CALLBACK_ESTABLISHED: result = h.OnEstablished(id, wsi, user, in, len, handled); break;
      case LWS_CALLBACK_CLIENT_ESTABLISHED: result = h.OnClientEstablished(id, wsi, user, in, len, handled); break;
      case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        result = h.OnClientConnectionError(id, wsi, user, in, len, handled);
        break;
      case LWS_CALLBACK_CLIENT_WRITEABLE:
      case LWS_CALLBACK_SERVER_WRITEABLE: result = h.OnWriteable(id, wsi, user, in, len, handled); break;
      case LWS_CALLBACK_RECEIVE:
      case LWS_CALLBACK_CLIENT_RECEIVE:
        result = h.OnReceive(id, lws_frame_is_binary(wsi) != 0, wsi, user, in, len, handled);
        break;
      case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
        result = h.OnPeerInitiatedClose(id, wsi, user, in, len, handled);
        break;
      case LWS_CALLBACK_HTTP_BODY: result = h.OnHttpBody(id, wsi, user, in, len, handled); break;
      case LWS_CALLBACK_HTTP_BODY_COMPLETION: result = h.OnHttpBodyCompletion(id, wsi, user, in, len, handled); break;
      case LWS_CALLBACK_HTTP_FILE_COMPLETION: result = h.OnHttpFileCompletion(id, wsi, user, in, len, handled); break;
      case LWS_CALLBACK_HTTP:
        result = h.OnHttp(id, wsi, user, in, len, handled);
        if (!handled) result = HandleMountedRequest(wsi, in, len, handled);
        break;
      default: return 0;
    }
  }
  if (reason == LWS_CALLBACK_HTTP_FILE_COMPLETION) {
    // The file went out; the connection waits for the next request or
    // closes.
    if (CompleteTransaction(wsi)) return 1;
  }
  if (handled) return result ? 0 : 1;
  switch (reason) {
    case LWS_CALLBACK_HTTP:
      // A request that nothing serves is answered, not left waiting.
      lws_return_http_status(wsi, HTTP_STATUS_NOT_FOUND, nullptr);
      return 1;
    case LWS_CALLBACK_HTTP_BODY_COMPLETION: return 1;
    default: return 0;
  }
}

// libwebsockets 4.1 cannot take a request with a body that was pipelined
// behind another one: it hands the handler the first bytes of the request's
// own head as its body, and then loops on what is left of its input for
// good, serving no other connection. Such a request (its head there at
// once after the answer before it, without a further read of the socket)
// is answered 400 and the connection closes, before the library reads its
// body; the request before it has its answer already.
void LwsServer::NoteCompletion(lws* wsi) {
  GuardedSockets::SetAnswering(wsi, false);
  const std::int64_t taken = wince::BytesTakenFromSocket(GetSocket(wsi));
  if (taken >= 0)
    m_completedAtBytes[wsi] = taken;
  else
    m_completedAtBytes.erase(wsi);
}

bool LwsServer::RefusePipelinedBody(lws* wsi) {
  const auto completed = m_completedAtBytes.find(wsi);
  if (completed == m_completedAtBytes.end()) return false;
  const std::int64_t before = completed->second;
  m_completedAtBytes.erase(completed);
  if (wince::BytesTakenFromSocket(GetSocket(wsi)) != before) return false;
  if (!IsPostRequest(wsi) && lws_hdr_total_length(wsi, WSI_TOKEN_HTTP_CONTENT_LENGTH) <= 0 &&
      lws_hdr_total_length(wsi, WSI_TOKEN_HTTP_TRANSFER_ENCODING) <= 0)
    return false;
  KPN_LOG(kq::Logger::Log::Warning, "Web")
      << "A request with a body pipelined behind another one from " << GetPeerAddress(GetSocket(wsi))
      << " is refused: it has to be sent on its own.\n";
  SendHttpResponse(wsi, "A request with a body must not be pipelined behind another one.", "text/plain",
                   HTTP_STATUS_BAD_REQUEST, true);
  return true;
}

// The guard held back a frame the library must not read: the connection
// gets its close frame 1002 here, where nothing of another frame is half
// written, and closes.
bool LwsServer::EndGuardedConnection(lws* wsi, int reason) {
  if (GuardedSockets::VerdictOf(wsi) != StreamGuard::Verdict::kProtocolError) return false;
  KPN_LOG(kq::Logger::Log::Warning, "Web") << "A WebSocket frame from " << GetPeerAddress(GetSocket(wsi))
                                           << " breaks the protocol (unmasked, or a control frame over 125 "
                                              "bytes): the connection is closed.\n";
  if (reason == LWS_CALLBACK_SERVER_WRITEABLE) {
    const CloseReason close(LWS_CLOSE_STATUS_PROTOCOL_ERR);
    SetCloseReason(wsi, &close);
  }
  return true;
}

// A head too large gets its 431 once the requests before it have their
// answers, written between two passes of the library, when nothing else is
// under way on the connection; the sending side is then shut, so that the
// client sees the end, and the library closes the connection when the
// client does (or when the head's time is out).
void LwsServer::AnswerRefusedHeads() {
  for (lws* wsi : GuardedSockets::TakeRefusedHeads()) {
    const int socket = GetSocket(wsi);
    KPN_LOG(kq::Logger::Log::Warning, "Web")
        << "A request head from " << GetPeerAddress(socket) << " is over " << kMaxRequestHead << " bytes or "
        << kMaxHeaderFields << " header lines: it is refused.\n";
    static const char kBody[] = "Request header fields too large.\n";
    std::ostringstream answer;
    answer << "HTTP/1.1 431 Request Header Fields Too Large\r\ncontent-type: text/plain\r\n"
           << "access-control-allow-origin: *\r\nconnection: close\r\ncontent-length: " << (sizeof kBody - 1)
           << "\r\n\r\n"
           << kBody;
    const std::string text = answer.str();
    std::vector<unsigned char> data(LWS_PRE + text.size());
    std::memcpy(data.data() + LWS_PRE, text.data(), text.size());
    if (lws_write(wsi, data.data() + LWS_PRE, text.size(), LWS_WRITE_HTTP) != int(text.size()) ||
        lws_partial_buffered(wsi))
      lws_set_timeout(wsi, PENDING_TIMEOUT_CLOSE_SEND, LWS_TO_KILL_ASYNC);
    else
      wince::EndSending(socket);
  }
}

bool LwsServer::HandleMountedRequest(lws* wsi, void* in, std::size_t len, bool& handled) {
  if (!m_mountEnabled || !in) return false;
  std::string url(static_cast<const char*>(in), len);
  if (url.compare(0, m_mountPoint.size(), m_mountPoint) != 0) return false;
  // "/app" does not take "/application.js".
  if (url.size() > m_mountPoint.size() && !m_mountPoint.empty() && m_mountPoint.back() != '/' &&
      url[m_mountPoint.size()] != '/')
    return false;
  handled = true;
  url.erase(0, m_mountPoint.size());
  if (url.empty() || url == "/") url = m_defaultDocument;
  if (url.find("..") != std::string::npos) return false;
  if (url.empty() || url.front() != '/') url.insert(0, "/");
  return ServeFile(wsi, m_mountOrigin + url, nullptr, 0);
}

std::unique_ptr<LinkConnection> LwsServer::ConnectClient(
    void* block, const boost::function<void(WsMessage&, LinkConnection&)>& onMessage, const std::string& address,
    const std::string& path, const std::string& protocol, const std::string& host, uint16_t port, int tls) {
  if (!m_context || !m_webHost) return nullptr;
  lws_client_connect_info info;
  std::memset(&info, 0, sizeof info);
  info.context = m_context;
  info.address = address.c_str();
  info.port = port;
  info.ssl_connection = tls;
  info.path = path.c_str();
  info.host = host.c_str();
  info.origin = nullptr;
  info.protocol = protocol.c_str();
  info.ietf_version_or_minus_one = -1;
  info.vhost = m_webHost;
  info.userdata = block;
  std::unique_ptr<LinkConnection> connection = LinkConnection::CreateWsClient(info, GetWriteBuffer(), kSendBufferSize);
  if (connection) connection->SetOnMessage(onMessage);
  return connection;
}

bool LwsServer::ReadUrl(lws* wsi, char* buffer, int size) {
  const int length = lws_hdr_total_length(wsi, WSI_TOKEN_GET_URI);
  if (size < length + 1) {
    KPN_LOG(kq::Logger::Log::Error, "RodAziz") << "Failed to read URL it is too long: " << (length + 1) << "\n";
    return false;
  }
  if (lws_hdr_copy(wsi, buffer, size, WSI_TOKEN_GET_URI) < 0) {
    KPN_LOG(kq::Logger::Log::Error, "RodAziz") << "Failed to read URL.\n";
    return false;
  }
  return true;
}

bool LwsServer::ServeFile(lws* wsi, const std::string& path, const char* extraHeaders, int extraLength) {
  KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "SERVING: " << path << " wsi: " << static_cast<const void*>(wsi) << "\n";
  const std::string type = GetMimeType(path);
  const int n = lws_serve_http_file(wsi, path.c_str(), type.c_str(), extraHeaders, extraLength);
  if (n < 0 || (n > 0 && CompleteTransaction(wsi))) {
    KPN_LOG(kq::Logger::Log::Error, "Web") << "\nServeFile: error or can't reuse connection: close the socket"
                                           << reinterpret_cast<std::uintptr_t>(wsi) << "\n";
    return false;
  }
  return true;
}

bool LwsServer::SendHttpResponse(lws* wsi, const std::string& body, const std::string& contentType, uint32_t status,
                                 bool closing) {
  return SendHttpText(wsi, body.data(), body.size(), nullptr, contentType, status, closing);
}

bool LwsServer::SendHttpResponse(lws* wsi, std::string& storage, std::size_t headroom, const std::string& contentType,
                                 uint32_t status, bool closing) {
  if (headroom > storage.size()) headroom = storage.size();
  unsigned char* const text = reinterpret_cast<unsigned char*>(&storage[0]) + headroom;
  return SendHttpText(wsi, reinterpret_cast<const char*>(text), storage.size() - headroom,
                      headroom >= LWS_PRE ? text : nullptr, contentType, status, closing);
}

bool LwsServer::SendHttpText(lws* wsi, const char* text, std::size_t length, unsigned char* inPlace,
                             const std::string& contentType, uint32_t status, bool closing) {
  unsigned char* start = m_writeBuffer.data() + LWS_PRE;
  unsigned char* p = start;
  unsigned char* end = start + kSendBufferSize;
  static const unsigned char kOrigin[] = "access-control-allow-origin:";
  if (lws_add_http_header_status(wsi, status, &p, end) ||
      lws_add_http_header_by_token(wsi, WSI_TOKEN_HTTP_CONTENT_TYPE,
                                   reinterpret_cast<const unsigned char*>(contentType.data()), int(contentType.size()),
                                   &p, end) ||
      lws_add_http_header_by_name(wsi, kOrigin, reinterpret_cast<const unsigned char*>("*"), 1, &p, end) ||
      (closing && lws_add_http_header_by_token(wsi, WSI_TOKEN_CONNECTION,
                                               reinterpret_cast<const unsigned char*>("close"), 5, &p, end)) ||
      lws_add_http_header_content_length(wsi, length, &p, end))
    return false;
  // A reply that fits goes out with its header in one write: one segment,
  // and the client is woken once instead of twice. (The web host speaks
  // HTTP/1.1 only, where the header is plain bytes before the body.)
  if (length + 2 <= std::size_t(end - p)) {
    if (lws_finalize_http_header(wsi, &p, end)) return false;
    std::memcpy(p, text, length);
    p += length;
    return lws_write(wsi, start, std::size_t(p - start), LWS_WRITE_HTTP_HEADERS) >= 0;
  }
  if (lws_finalize_write_http_header(wsi, start, &p, end)) return false;
  if (length == 0) return true;
  // The whole text in one write, as a plain server sends it: what the
  // socket does not take at once the library keeps and sends as the
  // socket drains. A text with room in front goes from where it is;
  // another from a copy with that room.
  std::vector<unsigned char> copy;
  if (!inPlace) {
    copy.resize(LWS_PRE + length);
    std::memcpy(copy.data() + LWS_PRE, text, length);
    inPlace = copy.data() + LWS_PRE;
  }
  return lws_write(wsi, inPlace, length, LWS_WRITE_HTTP_FINAL) >= 0;
}

int LwsServer::SendHttpsRedirect(lws* wsi, int reason, void*, void* in, std::size_t) {
  LwsServer* server = ServerOf(wsi);
  if (!server) return 0;
  // The redirect's connections take header tables of the same pool.
  if (reason == LWS_CALLBACK_FILTER_NETWORK_CONNECTION) return server->Dispatch(wsi, reason, nullptr, in, 0);
  return reason == LWS_CALLBACK_HTTP ? server->Redirect(wsi, reason) : 0;
}

int LwsServer::Redirect(lws* wsi, int) {
  std::string header;
  const int n = lws_hdr_total_length(wsi, WSI_TOKEN_HOST);
  if (n > 0) {
    header.resize(std::size_t(n) + 1);
    if (lws_hdr_copy(wsi, &header[0], n + 1, WSI_TOKEN_HOST) < 0)
      header.clear();
    else
      header.resize(std::size_t(n));
  }
  std::ostringstream location;
  location << "https://" << RedirectHost(header, GetSocket(wsi)) << ":" << GetPort();
  const std::string text = location.str();
  unsigned char buffer[LWS_PRE + 512];
  unsigned char* p = buffer + LWS_PRE;
  if (lws_http_redirect(wsi, HTTP_STATUS_FOUND, reinterpret_cast<const unsigned char*>(text.data()), int(text.size()),
                        &p, buffer + sizeof buffer) < 0)
    return 1;
  return lws_http_transaction_completed(wsi) ? 1 : 0;
}

void SetCloseReason(lws* wsi, const CloseReason* reason) {
  if (!wsi || !reason) return;
  char text[124];
  const std::size_t length = reason->WriteText(text, sizeof text);
  lws_close_reason(wsi, static_cast<lws_close_status>(reason->GetCode()), reinterpret_cast<unsigned char*>(text),
                   length);
}

void RequestWritable(lws* wsi) {
  if (wsi) lws_callback_on_writable(wsi);
}

int GetSocket(lws* wsi) { return wsi ? int(lws_get_socket_fd(wsi)) : -1; }

bool IsPostRequest(lws* wsi) { return wsi && lws_hdr_total_length(wsi, WSI_TOKEN_POST_URI) > 0; }

bool HasQuery(lws* wsi) { return wsi && lws_hdr_total_length(wsi, WSI_TOKEN_HTTP_URI_ARGS) > 0; }

bool CompleteTransaction(lws* wsi) {
  if (LwsServer* server = ServerOf(wsi)) server->NoteCompletion(wsi);
  return lws_http_transaction_completed(wsi) != 0;
}

}  // namespace WebInterface
