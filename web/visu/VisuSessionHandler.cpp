#include "web/visu/VisuSessionHandler.h"
#include "platform/wince/HostFiles.h"

#include "utility/ClockTime.h"
#include "utility/Log.h"
#include "web/links/WsMessage.h"
#include "web/server/HttpHelpers.h"
#include "web/server/HttpSessionData.h"
#include "web/server/LwsServer.h"
#include "web/visu/LinkMessages.h"
#include "web/visu/LogPort.h"
#include "platform/wince/PathMap.h"
#include "render/ResourcePackageBuiltIn.h"

#include <libwebsockets.h>

#include <errno.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace WebInterface {

namespace {

constexpr std::size_t kBrowserMemory = 272;
// The count of a request record whose request is a visualisation's page.
constexpr std::uint32_t kVisuRequest = 0xFFFFFFFFu;
constexpr std::size_t kMaxLoginBody = 4096;
constexpr std::size_t kUrlSize = 256;
constexpr std::uint32_t kWatchPeriodMs = 1000;
// How long a process that closed its link may take to exit before its
// browser is told "still running". Under ThreadSanitizer every program runs
// five to fifteen times slower, the process's shutdown included.
#if defined(__SANITIZE_THREAD__)
constexpr int kExitWaitMs = 8 * 500;
#else
constexpr int kExitWaitMs = 500;
#endif

VisuConnection*& SlotOf(void* user) { return *static_cast<VisuConnection**>(user); }

std::string Header(lws* wsi, lws_token_indexes token) {
  const int n = lws_hdr_total_length(wsi, token);
  if (n <= 0 || n > 4096) return std::string();
  std::string text(std::size_t(n) + 1, '\0');
  if (lws_hdr_copy(wsi, &text[0], n + 1, token) < 0) return std::string();
  text.resize(std::size_t(n));
  return text;
}

std::string PeerAddress(lws* wsi) {
  const std::string address = GetPeerAddress(GetSocket(wsi));
  return address.empty() ? std::string("UNKNOWN") : address;
}

template <class Queue>
void RemoveFirst(Queue& queue, VisuConnection* connection) {
  const auto found = std::find(queue.begin(), queue.end(), connection);
  if (found != queue.end()) queue.erase(found);
}

std::uint32_t Now() { return KPN::Utility::GetTickCount(); }

}  // namespace

std::uint64_t AvailableMemoryBytes() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  std::uint64_t value = 0;
  std::string unit;
  while (in >> key >> value) {
    std::getline(in, unit);
    if (key == "MemAvailable:") return value * 1024;
  }
  return UINT64_MAX;
}

VisuSessionHandler::VisuSessionHandler() { protocolIds = {kHttpProtocolId, kDaemonLinkProtocolId, kControlProtocolId}; }

VisuSessionHandler::~VisuSessionHandler() {
  for (VisuConnection* c : m_connections) delete c;
  m_connections.clear();
  m_waiting.clear();
}

void VisuSessionHandler::Configure(const Settings& s) {
  m_rpcPort = s.q2qPort;
  m_daemonLinkPort = s.port;
  m_maxActive = s.maxActive;
  m_memoryThresholdMb = s.memoryThresholdMb;
  m_webRoot = s.webRoot;
  m_fontRoot = s.fontsRoot;
}

bool VisuSessionHandler::LoadVisuConfig(const std::string& path) {
  m_visus.clear();
  // A project that defines no visualisation has no table: the serving
  // runtime still runs (communication, alarms, the JSON interface) and
  // browsers find nothing to open. A table that is there but cannot be
  // read is a damaged project and stops the start.
  if (wince::StatHostPath(path).missing) {
    KPN_LOG(kq::Logger::Log::Warning, "RodAziz")
        << "No visualisation table " << path << ": browsers find no web visualisation\n";
    return true;
  }
  std::string consumed = path;
  if (ReadVisuConfig(consumed, m_visus)) return true;
  KPN_LOG(kq::Logger::Log::Error, "RodAziz") << "The visualisation table " << path << " cannot be read\n";
  return false;
}

void VisuSessionHandler::DisconnectAll() {
  // Called from other threads too: the service pass does the work.
  m_disconnectAll.store(true);
  if (m_waker) m_waker->Wake();
}

std::uint8_t VisuSessionHandler::FreeClientNumber() const {
  std::uint8_t candidate = 1;
  for (const VisuConnection* c : m_connections) {
    if (c->clientNumber != candidate) break;
    if (candidate == 255) return 0;
    ++candidate;
  }
  return candidate;
}

bool VisuSessionHandler::IsTls(lws* wsi) const { return wsi && lws_is_ssl(wsi) != 0; }

// ---------------------------------------------------------------- WebSockets

bool VisuSessionHandler::OnFilterProtocolConnection(int id, lws* wsi, void* user, void*, std::size_t, bool& handled) {
  if (id == kHttpProtocolId) {
    handled = true;
    return true;
  }
  if (id == kDaemonLinkProtocolId) {
    handled = true;
    if (!user) return false;
    char* url = static_cast<char*>(user);
    std::memset(url, 0, kUrlSize);
    if (!LwsServer::ReadUrl(wsi, url, int(kUrlSize))) return false;
    KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "KVB-URL: " << url << "\n";
    return true;
  }
  if (id != kControlProtocolId) return true;
  handled = true;
  return AdmitBrowser(wsi, user);
}

bool VisuSessionHandler::AdmitBrowser(lws* wsi, void* user) {
  if (!user) return false;
  std::memset(user, 0, kBrowserMemory);
  const std::string cookie = Header(wsi, WSI_TOKEN_HTTP_COOKIE);
  const SessionId session = SessionIdFromCookie(cookie);
  char* url = static_cast<char*>(user) + sizeof(SessionId);
  if (!LwsServer::ReadUrl(wsi, url, int(kUrlSize))) return false;
  KPN_LOG(kq::Logger::Log::Info, "RodAziz")
      << "C-D: CLIENT-URL: " << url << " SID: " << (IsNil(session) ? std::string("<NONE> ") : SessionIdTag(session))
      << "\n";
  // A page of another site must not open the panel's visualisation with
  // this browser's cookie.
  if (!IsSameOrigin(Header(wsi, WSI_TOKEN_ORIGIN), Header(wsi, WSI_TOKEN_HOST), IsTls(wsi))) {
    KPN_LOG(kq::Logger::Log::Warning, "RodAziz") << "C-D: Refused a connection from another origin: " << url << "\n";
    return false;
  }
  const VisuConfigEntry* visu = FindVisu(m_visus, url);
  if (!visu) {
    KPN_LOG(kq::Logger::Log::Error, "RodAziz") << "C-D: FAILED TO FIND REQUESTED VISU: " << url << "\n";
    return false;
  }
  if (!m_logins.IsAuthenticated(session, *visu, true, Now())) {
    KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "C-D: Failed to authenticate user for visu: " << url << "\n";
    return false;
  }
  std::memcpy(user, session.data(), session.size());
  return true;
}

bool VisuSessionHandler::OnNewClientInstantiated(int id, lws*, void*, void*, std::size_t, bool& handled) {
  if (id != kDaemonLinkProtocolId) return true;
  handled = true;
  KPN_LOG(kq::Logger::Log::Info, "RodAziz")
      << "A new client just had been connected, accepted, and instantiated into the pool.!\n";
  return true;
}

bool VisuSessionHandler::OnEstablished(int id, lws* wsi, void* user, void*, std::size_t, bool& handled) {
  if (id == kControlProtocolId) {
    handled = true;
    return BrowserConnected(wsi, user);
  }
  if (id == kDaemonLinkProtocolId) {
    handled = true;
    return ProcessConnected(wsi, user);
  }
  return true;
}

void VisuSessionHandler::CloseTowardBrowser(VisuConnection& c, std::unique_ptr<CloseReason> reason) {
  c.closeReason = std::move(reason);
  c.closing = true;
  RequestWritable(c.browserSide.wsi);
}

bool VisuSessionHandler::BrowserConnected(lws* wsi, void* user) {
  KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "C-D: Client connected!\n";
  const std::string peer = PeerAddress(wsi);
  KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "C-D: Peer name:" << peer << "\n";
  if (!user) return false;
  if (!m_waker) {
    if (LwsServer* server = ServerOf(wsi)) m_waker = server->GetWaker();
  }
  SessionId session;
  std::memcpy(session.data(), user, session.size());
  const std::string url(static_cast<const char*>(user) + sizeof(SessionId));
  std::unique_ptr<VisuConnection> owned(new VisuConnection);
  VisuConnection* c = owned.get();
  c->peerAddress = peer;
  c->sessionId = session;
  c->visu = FindVisu(m_visus, url);
  c->browserSide.wsi = wsi;
  c->starter.SetPerClientLogPort(m_perClientLogPort);
  c->clientNumber = FreeClientNumber();
  SlotOf(user) = owned.release();
  if (c->clientNumber == 0) {
    // Every number is taken: the connection is refused like one beyond
    // the limit, and takes no number of its own.
    m_connections.push_back(c);
    KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "C-D: No free client number!\n";
    CloseTowardBrowser(*c, std::unique_ptr<CloseReason>(new CloseReason(kLimitReached)));
    return true;
  }
  const auto place = std::find_if(m_connections.begin(), m_connections.end(),
                                  [c](const VisuConnection* o) { return o->clientNumber > c->clientNumber; });
  m_connections.insert(place, c);
  const std::unique_ptr<WsMessage> identity = MakeProcessIdentity(session, c->clientNumber, peer);
  RelayMessage first;
  first.data.assign(identity->GetData(), identity->GetData() + identity->GetLength());
  c->processSide.queue.push_back(std::move(first));

  if (m_activeCount >= m_maxActive) {
    KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "C-D: Maximum limit of active connections reached!\n";
    CloseTowardBrowser(*c, std::unique_ptr<CloseReason>(new CloseReason(kLimitReached)));
    return true;
  }
  if (AvailableMemoryBytes() < std::uint64_t(m_memoryThresholdMb) * 1048576u) {
    KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "C-D: Low memory threshold condition not fulfilled\n";
    CloseTowardBrowser(*c, std::unique_ptr<CloseReason>(new CloseReason(kCannotStart, "memory too low")));
    return true;
  }
  std::vector<std::string> args =
      KDXStarterWindows::BuildArguments(m_daemonArguments, m_daemonLinkPort, c->visu ? c->visu->group : std::string(),
                                        c->visu ? c->visu->name : std::string(), m_rpcPort);
  if (c->starter.GetPerClientLogPort()) {
    const std::uint16_t port = KDXStarterWindows::RewriteLogPortArgument(args, c->clientNumber);
    if (port) {
      KPN_LOG(kq::Logger::Log::Test, "RodAziz") << "NEW_KVB_LOG_PORT:" << port << "\n";
    }
  }
  std::string error;
  if (!c->starter.Start(args, error)) {
    CloseTowardBrowser(*c, std::unique_ptr<CloseReason>(new CloseReason(kCannotStart, error)));
    return true;
  }
  ++m_activeCount;
  m_waiting.push_back(c);
  KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "C-D: Active connections " << m_activeCount << "\n";
  return true;
}

bool VisuSessionHandler::ProcessConnected(lws* wsi, void* user) {
  KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "KVB Connected!\n";
  if (!user) return false;
  std::string url(static_cast<const char*>(user));
  const std::string name = !url.empty() && url[0] == '/' ? url.substr(1) : url;
  const VisuConfigEntry* visu = nullptr;
  for (const auto& entry : m_visus)
    if (entry.second.name == name) {
      visu = &entry.second;
      break;
    }
  std::memset(user, 0, kUrlSize);
  if (!visu) {
    KPN_LOG(kq::Logger::Log::Warning, "RodAziz") << "KVB started unknown visualization: " << url << "\n";
    return false;
  }
  const auto found = std::find_if(m_waiting.begin(), m_waiting.end(), [visu](const VisuConnection* c) {
    return c->visu && c->visu->urlKey == visu->urlKey;
  });
  if (found == m_waiting.end()) {
    KPN_LOG(kq::Logger::Log::Warning, "RodAziz") << "There is no waiting client!\n";
    return false;
  }
  VisuConnection* c = *found;
  m_waiting.erase(found);
  SlotOf(user) = c;
  c->processSide.wsi = wsi;
  RequestWritable(wsi);
  return true;
}

bool VisuSessionHandler::OnReceive(int id, bool binary, lws* wsi, void* user, void* in, std::size_t len,
                                   bool& handled) {
  if (id != kControlProtocolId && id != kDaemonLinkProtocolId) return true;
  handled = true;
  VisuConnection* c = user ? SlotOf(user) : nullptr;
  if (!c) return false;
  RelayEndpoint& to = id == kControlProtocolId ? c->processSide : c->browserSide;
  RelayMessage m;
  const std::uint8_t* bytes = static_cast<const std::uint8_t*>(in);
  if (bytes && len) m.data.assign(bytes, bytes + len);
  m.final = lws_is_final_fragment(wsi) != 0;
  m.binary = binary;
  to.queue.push_back(std::move(m));
  if (to.wsi) RequestWritable(to.wsi);
  return true;
}

bool VisuSessionHandler::Flush(RelayEndpoint& side) {
  LwsServer* server = ServerOf(side.wsi);
  if (!server) return false;
  if (!side.queue.empty() && !lws_send_pipe_choked(side.wsi)) {
    RelayMessage& m = side.queue.front();
    const std::size_t remaining = m.data.size() - m.offset;
    const std::size_t chunk = std::min(remaining, LwsServer::kSendBufferSize);
    unsigned char* buffer = server->GetWriteBuffer() + LwsServer::kWritePadding;
    if (chunk) std::memcpy(buffer, m.data.data() + m.offset, chunk);
    const bool last = chunk == remaining && m.final;
    int flags = side.inFragment ? LWS_WRITE_CONTINUATION : (m.binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT);
    if (!last) flags |= LWS_WRITE_NO_FIN;
    if (lws_write(side.wsi, buffer, chunk, lws_write_protocol(flags)) < 0) return false;
    side.inFragment = !last;
    m.offset += chunk;
    if (m.offset >= m.data.size()) side.queue.pop_front();
  }
  if (!side.queue.empty()) RequestWritable(side.wsi);
  return true;
}

bool VisuSessionHandler::OnWriteable(int id, lws* wsi, void* user, void*, std::size_t, bool& handled) {
  if (id != kControlProtocolId && id != kDaemonLinkProtocolId) return true;
  handled = true;
  VisuConnection* c = user ? SlotOf(user) : nullptr;
  if (!c) return false;
  if (id == kControlProtocolId) {
    if (!c->processSide.closed && !c->closing) return Flush(c->browserSide);
    SetCloseReason(wsi, c->closeReason.get());
    return false;
  }
  if (c->browserSide.closed) {
    KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Setting KVB connection to CLOSED.\n";
    return false;
  }
  return Flush(c->processSide);
}

bool VisuSessionHandler::OnPeerInitiatedClose(int id, lws*, void* user, void* in, std::size_t len, bool& handled) {
  if (id != kControlProtocolId && id != kDaemonLinkProtocolId) return true;
  handled = true;
  VisuConnection* c = user ? SlotOf(user) : nullptr;
  if (id == kControlProtocolId && c && in && len >= 2) {
    const std::uint8_t* b = static_cast<const std::uint8_t*>(in);
    c->browserCloseCode = std::uint16_t((b[0] << 8) | b[1]);
    KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "C-D: Disconnect code: " << c->browserCloseCode << "\n";
  }
  return true;
}

bool VisuSessionHandler::OnClosed(int id, lws* wsi, void* user, void*, std::size_t, bool& handled) {
  if (id != kControlProtocolId && id != kDaemonLinkProtocolId) return true;
  handled = true;
  VisuConnection* c = user ? SlotOf(user) : nullptr;
  if (user) SlotOf(user) = nullptr;
  if (!c) return false;
  if (id == kControlProtocolId) {
    KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "C-D: Client disconnected!\n";
    if (c->browserSide.wsi == wsi) {
      KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "C-D: Client part of connection set to CLOSED!\n";
      c->browserSide.closed = true;
      c->browserSide.wsi = nullptr;
    }
    if (!c->processSide.wsi) {
      EndSession(c);
    } else {
      KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "C-D: Requesting writable callback on KVB to CLOSE.\n";
      RequestWritable(c->processSide.wsi);
    }
    return false;
  }
  KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "KVB disconnected!\n";
  c->processSide.closed = true;
  c->processSide.wsi = nullptr;
  if (!c->browserSide.wsi) {
    EndSession(c);
    return false;
  }
  std::int32_t code = 0;
  KDXStarterWindows::State state = c->starter.GetState(code);
  for (int waited = 0; state == KDXStarterWindows::kRunning && waited < kExitWaitMs; waited += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    state = c->starter.GetState(code);
  }
  if (state == KDXStarterWindows::kRunning) code = KDXStarterWindows::kStillActive;
  if (state == KDXStarterWindows::kUnknown) code = 65535;
  CloseTowardBrowser(*c, std::unique_ptr<CloseReason>(new ExitCodeCloseReason(code)));
  return false;
}

void VisuSessionHandler::EndSession(VisuConnection* c) {
  KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Session ended: Removing session data!\n";
  RemoveFirst(m_waiting, c);
  RemoveFirst(m_connections, c);
  if (c->starter.IsStarted()) {
    if (m_activeCount > 0) --m_activeCount;
    KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Active connections " << m_activeCount << "\n";
  }
  if (c->visu && c->visu->requiresLogin) {
    if (c->browserCloseCode == kForgetLogin)
      m_logins.Forget(c->sessionId, *c->visu);
    else
      m_logins.Stamp(c->sessionId, *c->visu, Now());
  }
  delete c;
}

void VisuSessionHandler::OnService() {
  if (m_disconnectAll.exchange(false)) {
    for (VisuConnection* c : m_connections)
      if (!c->closing && c->browserSide.wsi)
        CloseTowardBrowser(*c, std::unique_ptr<CloseReason>(new CloseReason(kShutdown)));
  }
  const std::uint32_t now = Now();
  if (now - m_lastServiceMs <= kWatchPeriodMs) return;
  m_lastServiceMs = now;
  KDXStarterWindows::ReapOrphans();
  for (VisuConnection* c : m_waiting) {
    std::int32_t code = 0;
    if (c->starter.GetState(code) != KDXStarterWindows::kEnded || c->closing) continue;
    if (code != 0) {
      KPN_LOG(kq::Logger::Log::Warning, "RodAziz") << "KVB has exited with error: '" << code << "'.\n";
    }
    CloseTowardBrowser(*c, std::unique_ptr<CloseReason>(new ExitCodeCloseReason(code)));
  }
}

// ---------------------------------------------------------------- HTTP

bool VisuSessionHandler::Redirect(lws* wsi, const std::string& location, const std::string& cookie) {
  LwsServer* server = ServerOf(wsi);
  if (!server) return false;
  unsigned char* start = server->GetWriteBuffer() + LwsServer::kWritePadding;
  unsigned char* p = start;
  unsigned char* end = start + LwsServer::kSendBufferSize;
  static const unsigned char kCookie[] = "set-cookie:";
  if (lws_add_http_header_status(wsi, HTTP_STATUS_SEE_OTHER, &p, end) ||
      lws_add_http_header_by_token(wsi, WSI_TOKEN_HTTP_LOCATION,
                                   reinterpret_cast<const unsigned char*>(location.data()), int(location.size()), &p,
                                   end) ||
      (!cookie.empty() &&
       lws_add_http_header_by_name(wsi, kCookie, reinterpret_cast<const unsigned char*>(cookie.data()),
                                   int(cookie.size()), &p, end)) ||
      lws_add_http_header_content_length(wsi, 0, &p, end) || lws_finalize_http_header(wsi, &p, end))
    return false;
  if (lws_write(wsi, start, std::size_t(p - start), LWS_WRITE_HTTP_HEADERS) < 0) return false;
  return !CompleteTransaction(wsi);
}

std::string VisuSessionHandler::FontFile(const std::string& rel) const {
  // The web process names the font files in lower case; the project's
  // folder is matched without regard to case, as the panel's is.
  if (!m_fontRoot.empty()) {
    const std::string file = wince::ToNativePath(m_fontRoot + rel);
    if (wince::IsHostRegularFile(file)) return file;
  }
  // A font the project does not have is drawn on the panel in the default
  // font: the browser gets that one.
  return m_defaultFont ? m_defaultFont() : ResourcePackageBuiltIn::FindDefaultFontFile();
}

bool VisuSessionHandler::OnHttp(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) {
  if (id != kHttpProtocolId) return true;
  HttpSessionData* record = HttpSessionData::Get(user);
  if (!record || !in) return false;
  const std::string url(static_cast<const char*>(in), len);
  KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "HTTP REQUEST: " << url << "\n";
  const VisuConfigEntry* visu = FindVisu(m_visus, url);
  if (!visu) return true;
  handled = true;
  const std::string rel = FilePart(url);
  if (rel.empty()) return false;
  const std::string path = Location(*visu, rel);
  if (path.size() > 255) return false;
  record->text = path;
  record->count = kVisuRequest;
  if (path != url) return Redirect(wsi, path, std::string());
  const bool full = m_activeCount >= m_maxActive;
  if (full && rel == kDefaultPage) return Redirect(wsi, Location(*visu, kLimitPage), std::string());
  if (!full && rel == kLimitPage) return Redirect(wsi, Location(*visu, kDefaultPage), std::string());
  std::string file;
  if (IsFontPage(rel)) {
    if (!IsSafeFontPath(rel)) return false;
    file = FontFile(rel);
    if (file.empty()) return false;
  } else if (IsStaticWebFile(rel)) {
    file = m_webRoot + rel;
  } else {
    return false;
  }
  SessionId session = SessionIdFromCookie(Header(wsi, WSI_TOKEN_HTTP_COOKIE));
  if (IsNil(session)) session = NewSessionId();
  if (!m_logins.IsAuthenticated(session, *visu, true, Now())) {
    if (IsPostRequest(wsi)) return true;
    if (rel != kLoginPage) return Redirect(wsi, Location(*visu, kLoginPage), SessionCookie(session, IsTls(wsi)));
  } else if (rel == kLoginPage) {
    return Redirect(wsi, Location(*visu, kDefaultPage), std::string());
  }
  LwsServer* server = ServerOf(wsi);
  if (!server) return false;
  unsigned char* start = server->GetWriteBuffer() + LwsServer::kWritePadding;
  unsigned char* p = start;
  static const unsigned char kCookie[] = "set-cookie:";
  const std::string cookie = SessionCookie(session, IsTls(wsi));
  if (lws_add_http_header_by_name(wsi, kCookie, reinterpret_cast<const unsigned char*>(cookie.data()),
                                  int(cookie.size()), &p, start + LwsServer::kSendBufferSize))
    return false;
  KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Session cookie for " << SessionIdTag(session) << "\n";
  return LwsServer::ServeFile(wsi, file, reinterpret_cast<const char*>(start), int(p - start));
}

bool VisuSessionHandler::OnHttpBody(int id, lws*, void* user, void* in, std::size_t len, bool& handled) {
  if (id != kHttpProtocolId) return true;
  HttpSessionData* record = HttpSessionData::Get(user);
  if (!record || record->count != kVisuRequest) return true;
  handled = true;
  // The path, then the body as it comes; a login form is short.
  if (record->text.find('\0') == std::string::npos) record->text.push_back('\0');
  if (record->text.size() + len > kMaxLoginBody) return false;
  if (in && len) record->text.append(static_cast<const char*>(in), len);
  return true;
}

bool VisuSessionHandler::OnHttpBodyCompletion(int id, lws* wsi, void* user, void*, std::size_t, bool& handled) {
  if (id != kHttpProtocolId) return true;
  HttpSessionData* record = HttpSessionData::Get(user);
  if (!record || record->count != kVisuRequest) return true;
  handled = true;
  const std::string::size_type split = record->text.find('\0');
  const std::string path = record->text.substr(0, split);
  const std::string body = split == std::string::npos ? std::string() : record->text.substr(split + 1);
  const VisuConfigEntry* visu = FindVisu(m_visus, path);
  if (!visu) return false;
  const SessionId session = SessionIdFromCookie(Header(wsi, WSI_TOKEN_HTTP_COOKIE));
  if (m_logins.IsAuthenticated(session, *visu, true, Now()))
    return Redirect(wsi, Location(*visu, kDefaultPage), std::string());
  if (!PasswordMatches(PasswordFromBody(body), *visu)) return Redirect(wsi, Location(*visu, kLoginPage), std::string());
  // A login gets an id of its own, so that an id known before cannot
  // take it over.
  const SessionId fresh = NewSessionId();
  m_logins.Add(fresh, *visu);
  KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Login to " << visu->urlKey << " as " << SessionIdTag(fresh) << "\n";
  return Redirect(wsi, Location(*visu, kDefaultPage), SessionCookie(fresh, IsTls(wsi)));
}

bool VisuSessionHandler::OnHttpFileCompletion(int id, lws*, void*, void*, std::size_t, bool& handled) {
  if (id != kHttpProtocolId) return true;
  handled = true;
  return true;
}

}  // namespace WebInterface
