#include "web/links/DaemonLinkClient.h"

#include "utility/Log.h"
#include "utility/Socket.h"
#include "web/server/LwsLogSink.h"
#include "web/server/LwsServer.h"

#include <libwebsockets.h>

#include <chrono>
#include <cstring>

namespace WebInterface {

namespace {

int ClientCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
  return DaemonLinkClient::Callback(wsi, reason, user, in, len);
}

const lws_protocols kClientProtocols[] = {
    {"daemon-kvb-protocol", &ClientCallback, 0, 4196, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

constexpr std::uint32_t kFragmentSize = 4096;

// libwebsockets keeps its own timeouts in whole seconds; a link with nothing
// to read or write is handed to it no more often than that.
constexpr auto kIdleServicePeriod = std::chrono::seconds(1);

}  // namespace

DaemonLinkClient::DaemonLinkClient(std::uint16_t port, const std::string& path)
    : WsProtocolHandler(port, nullptr, kFragmentSize),
      m_path(path),
      m_ownBuffer(LwsServer::kWritePadding + kFragmentSize, 0) {
  m_writeBuffer = m_ownBuffer.data();
  if (m_keepAliveTimeoutMs < kMinKeepAliveTimeoutMs) m_keepAliveTimeoutMs = kMinKeepAliveTimeoutMs;
}

DaemonLinkClient::~DaemonLinkClient() { DestroyContext(); }

bool DaemonLinkClient::Attach(LinkConnection& owner) {
  TransportHandler::Attach(owner);
  m_state = kConnecting;
  InstallLwsLogSink();
  lws_context_creation_info info;
  std::memset(&info, 0, sizeof info);
  info.port = CONTEXT_PORT_NO_LISTEN;
  info.protocols = kClientProtocols;
  info.gid = -1;
  info.uid = -1;
  info.user = this;
  info.timeout_secs = 40;
  m_context = lws_create_context(&info);
  if (!m_context) {
    Close(nullptr);
    return false;
  }
  lws_client_connect_info connect;
  std::memset(&connect, 0, sizeof connect);
  connect.context = m_context;
  connect.address = "127.0.0.1";
  connect.port = m_port;
  connect.ssl_connection = 0;
  connect.path = m_path.c_str();
  connect.host = "kvb";
  connect.origin = "127.0.0.1";
  connect.protocol = "daemon-kvb-protocol";
  connect.pwsi = &m_wsi;
  if (!lws_client_connect_via_info(&connect)) {
    Close(nullptr);
    return false;
  }
  return true;
}

int DaemonLinkClient::Callback(lws* wsi, int reason, void*, void* in, std::size_t len) {
  lws_context* context = lws_get_context(wsi);
  DaemonLinkClient* client = context ? static_cast<DaemonLinkClient*>(lws_context_user(context)) : nullptr;
  return client ? client->OnEvent(wsi, reason, in, len) : 0;
}

int DaemonLinkClient::OnEvent(lws* wsi, int reason, void* in, std::size_t len) {
  switch (reason) {
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
      KPN_LOG(kq::Logger::Log::Error, "RodAziz") << "Failed to connect to the Daemon!\n";
      m_wsi = nullptr;
      Close(nullptr);
      return -1;
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
      NoteKeepAlive();
      m_wsi = wsi;
      m_state = kConnected;
      RequestWritable(wsi);
      RestartIdleTimer();
      KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Connected to the Daemon!\n";
      return 0;
    case LWS_CALLBACK_CLOSED:
    case LWS_CALLBACK_CLIENT_CLOSED:
      KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Daemon disconnected!\n";
      m_wsi = nullptr;
      Close(nullptr);
      return -1;
    case LWS_CALLBACK_CLIENT_RECEIVE: {
      WsMessage message(WsMessage::Borrow(), in, std::uint32_t(len),
                        lws_frame_is_binary(wsi) ? WsMessage::kBinary : WsMessage::kText);
      Deliver(message);
      return 0;
    }
    case LWS_CALLBACK_CLIENT_WRITEABLE:
      // A closed link closes the connection (with its reason, if any).
      if (m_closed) return -1;
      if (!Flush()) RequestWritable(wsi);
      return 0;
    default: return 0;
  }
}

bool DaemonLinkClient::Service() {
  if (!m_closed && m_context && NeedsService()) {
    // libwebsockets waits for the next event; the caller paces the
    // passes, so this one only takes what is there.
    lws_cancel_service(m_context);
    lws_service(m_context, 0);
    m_lastService = std::chrono::steady_clock::now();
  }
  if (!m_closed && IsTimedOut()) {
    KPN_LOG(kq::Logger::Log::Warning, "RodAziz") << "Connection to daemon timeout!\n";
    Close(nullptr);
    // The context goes on the next pass.
    return true;
  }
  if (!m_closed) return true;
  if (m_context) {
    KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Connection closed. Destroying context!\n";
    DestroyContext();
  }
  return false;
}

// The caller's loop passes far more often than the link has anything: a
// pass that would find nothing to read, nothing to write and no timeout of
// the library's due costs one look at the socket instead of a wake of the
// library's service (its cancel, its poll and its own bookkeeping).
bool DaemonLinkClient::NeedsService() const {
  if (m_state != kConnected || !m_wsi || HasPending() || lws_partial_buffered(m_wsi)) return true;
  // Bytes the library has already read but not yet handed over.
  if (lws_service_adjust_timeout(m_context, 1, 0) == 0) return true;
  if (std::chrono::steady_clock::now() - m_lastService >= kIdleServicePeriod) return true;
  fd_set readable;
  FD_ZERO(&readable);
  int count = 0;
  KPN::Utility::detail::AddToReadSet(readable, count, lws_get_socket_fd(m_wsi));
  return count == 0 || KPN::Utility::SelectReadable(readable, 0);
}

void DaemonLinkClient::DestroyContext() {
  if (!m_context) return;
  lws_context* context = m_context;
  m_context = nullptr;
  m_wsi = nullptr;
  lws_context_destroy(context);
}

}  // namespace WebInterface
