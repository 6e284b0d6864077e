/*
 * Connects the web server's callbacks to three kinds of traffic: plain HTTP requests, accepted hyp
 * WebSockets and outgoing WebSocket clients. The protocol id passed to each callback tells them
 * apart, handled marks an event as taken, and a false result ends the connection. Accepted
 * sessions are owned by m_sessions and found by the raw pointer in the connection's user slot;
 * outgoing ones belong to their caller and are reached through a ClientBlock. A POST is gathered
 * piece by piece in the connection's HttpSessionData and answered once its body is complete.
 * OnService does the recurring work of the sessions between these events.
 */
#include "web/api/ApiRequestHandler.h"

#include "project/values/ValueStoreAbs.h"
#include "project/web/HypTagTree.h"
#include "tags/store/TagSubscriber.h"
#include "utility/Log.h"
#include "web/api/ApiService.h"
#include "web/links/ClientService.h"
#include "web/links/HypClient.h"
#include "web/links/LinkConnection.h"
#include "web/links/WsProtocolHandler.h"
#include "web/server/HttpSessionData.h"
#include "web/server/LwsServer.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <libwebsockets.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace WebInterface {

namespace {

constexpr std::uint32_t kFragmentSize = 4096;
// The status a message above the limit closes its WebSocket with.
constexpr int kMessageTooBig = 1009;
// Closes a hyp session that receives a text frame.
constexpr int kProtocolError = 1002;

// The per-session block of an outgoing connection: it holds the session
// weakly (its broker connection owns it). Blocks are freed only through the
// set, so an error and a close of one connection never free one twice.
// libwebsockets hands an outgoing connection the block itself as its user
// data, where an accepted one has a slot that holds a pointer: the block
// begins with a pointer to itself, so that both are read the same way.
struct ClientBlock {
  ClientBlock* self;
  boost::weak_ptr<HypClient> session;
};

// One registry serves the whole process, so blocks of different handlers share this lock and set.
struct LiveBlocks {
  std::mutex lock;
  std::set<ClientBlock*> blocks;
};

LiveBlocks& Blocks() {
  // Allocated once and never deleted, so a block freed while the process shuts down still finds a
  // valid lock and set.
  static LiveBlocks* live = new LiveBlocks;
  return *live;
}

ClientBlock* NewBlock(const boost::shared_ptr<HypClient>& session) {
  ClientBlock* block = new ClientBlock{nullptr, session};
  // Has to be set before the block is handed out, because SlotPointer reads these first bytes to
  // get back to the block.
  block->self = block;
  LiveBlocks& live = Blocks();
  std::lock_guard<std::mutex> guard(live.lock);
  live.blocks.insert(block);
  return block;
}

bool IsLive(ClientBlock* block) {
  LiveBlocks& live = Blocks();
  std::lock_guard<std::mutex> guard(live.lock);
  return live.blocks.count(block) != 0;
}

// The erase decides who deletes: a second call for the same block, or a call with null, finds no
// entry and returns. The delete runs after the lock is released, so letting go of the weak pointer
// does not hold up other users of the set.
void FreeBlock(ClientBlock* block) {
  LiveBlocks& live = Blocks();
  {
    std::lock_guard<std::mutex> guard(live.lock);
    if (live.blocks.erase(block) == 0) return;
  }
  delete block;
}

// Copies the pointer's bytes out of the user data, which the library passes as untyped memory.
// Missing user data and an empty slot both give null.
void* SlotPointer(void* user) {
  void* pointer = nullptr;
  if (user) std::memcpy(&pointer, user, sizeof pointer);
  return pointer;
}

void SetSlot(void* user, void* pointer) {
  if (user) std::memcpy(user, &pointer, sizeof pointer);
}

// Gives null when the session is null, when it has no connection yet, or when its connection runs
// over something other than a WebSocket. Callers therefore test one result instead of three.
WsProtocolHandler* WsOf(const boost::shared_ptr<HypClient>& session) {
  LinkConnection* connection = session ? session->GetConnection() : nullptr;
  return connection ? dynamic_cast<WsProtocolHandler*>(connection->GetHandler()) : nullptr;
}

bool IsUsable(WsProtocolHandler* transport) { return transport && !transport->IsClosed(); }

}  // namespace

int ApiRequestHandler::LiveClientBlocks() {
  LiveBlocks& live = Blocks();
  std::lock_guard<std::mutex> guard(live.lock);
  return int(live.blocks.size());
}

ApiRequestHandler::ApiRequestHandler(const boost::shared_ptr<ApiService>& owner, LwsServer& server,
                                     std::uint32_t bufferSize, const std::string& path)
    : m_owner(owner), m_server(server), m_buffer(server.GetWriteBuffer()), m_bufferSize(bufferSize), m_path(path) {
  protocolIds = {kHttpProtocolId, kHypProtocolId, kMqttProtocolId};
}

ApiRequestHandler::~ApiRequestHandler() { m_sessions.clear(); }

// The first call fixes the buffer size, since the owner keeps a client service that already
// exists.
ClientService& ApiRequestHandler::GetClientService() { return m_owner->CreateClientService(m_bufferSize); }

// An accepted session's pointer is looked up in the list rather than cast, so the result shares
// ownership and a pointer whose session has left the list gives null. An outgoing session gives
// null once its owner has dropped it, even while its block is still live.
boost::shared_ptr<HypClient> ApiRequestHandler::SessionOf(int id, void* user) const {
  void* pointer = SlotPointer(user);
  if (!pointer) return boost::shared_ptr<HypClient>();
  if (id == kHypProtocolId) {
    for (const boost::shared_ptr<HypClient>& session : m_sessions)
      if (session.get() == pointer) return session;
    return boost::shared_ptr<HypClient>();
  }
  ClientBlock* block = static_cast<ClientBlock*>(pointer);
  return IsLive(block) ? block->session.lock() : boost::shared_ptr<HypClient>();
}

// Cuts the tie between a socket and its session. The session may be null, in which case only the
// user data is dealt with. It must not be a reference to an element of m_sessions, because
// std::remove moves other elements over it; the callers pass a pointer of their own.
void ApiRequestHandler::Forget(int id, void* user, const boost::shared_ptr<HypClient>& session) {
  // A client's user data is its block, which goes with it.
  if (id != kHypProtocolId)
    FreeBlock(static_cast<ClientBlock*>(SlotPointer(user)));
  else
    SetSlot(user, nullptr);
  // A session held elsewhere can outlive its socket, so its transport is marked closed and parted
  // from the socket before the library discards it.
  if (WsProtocolHandler* transport = WsOf(session)) {
    transport->SetState(TransportHandler::kClosed);
    transport->DetachWsi();
  }
  m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), session), m_sessions.end());
  // The count is mirrored in an atomic so that SessionCount need not touch the vector, which
  // changes on the service thread.
  m_sessionCount.store(m_sessions.size());
}

// Builds the session of an accepted hyp socket, connects its message and wake paths, and only then
// puts it into the list and the slot where later callbacks look for it.
bool ApiRequestHandler::OnEstablished(int id, lws* wsi, void* user, void*, std::size_t, bool& handled) {
  if (id != kHypProtocolId) return true;
  handled = true;
  boost::shared_ptr<HypClient> session =
      boost::make_shared<HypClient>(*m_owner, m_hypDescriptor, m_buffer, m_bufferSize);
  std::unique_ptr<LinkConnection> connection =
      LinkConnection::CreateWsServerSide(wsi, m_server.GetPort(), m_buffer, kFragmentSize);
  // The unchecked cast relies on CreateWsServerSide giving the connection a WsProtocolHandler. The
  // limit is the one HTTP bodies have, so both ways in accept the same size.
  static_cast<WsProtocolHandler*>(connection->GetHandler())->SetMessageLimit(m_server.GetMaxRequestBody());
  // The callback captures a raw pointer because the session owns the connection that holds it. A
  // shared pointer here would make a cycle, and neither object would ever be freed.
  connection->SetOnMessage([raw = session.get()](WsMessage& message, LinkConnection&) { raw->OnMessage(message); });
  session->SetConnection(std::move(connection));
  const boost::shared_ptr<ServiceWaker> waker = m_server.GetWaker();
  // The lambda shares ownership of the waker, so it remains valid for as long as the session can
  // call it.
  session->SetWake([waker] { waker->Wake(); });
  m_sessions.push_back(session);
  m_sessionCount.store(m_sessions.size());
  SetSlot(user, session.get());
  return true;
}

bool ApiRequestHandler::OnClientEstablished(int id, lws*, void* user, void*, std::size_t, bool& handled) {
  if (id != kHypProtocolId && id != kMqttProtocolId) return true;
  handled = true;
  const boost::shared_ptr<HypClient> session = SessionOf(id, user);
  // The owner may have dropped the session while the connect was still under way; the new socket
  // is then ended.
  if (!session) return false;
  const bool connected = session->OnConnected();
  if (connected && id == kMqttProtocolId)
    if (WsProtocolHandler* transport = WsOf(session)) transport->SetState(TransportHandler::kConnected);
  return connected;
}

bool ApiRequestHandler::OnClientConnectionError(int id, lws*, void* user, void*, std::size_t, bool& handled) {
  handled = true;
  // The session is looked up while the block still exists, as Forget frees the block that leads to
  // it.
  Forget(id, user, SessionOf(id, user));
  return false;
}

bool ApiRequestHandler::OnClosed(int id, lws*, void* user, void*, std::size_t, bool&) {
  if (id != kHypProtocolId && id != kMqttProtocolId) return true;
  const boost::shared_ptr<HypClient> session = SessionOf(id, user);
  // A filled slot without a session still needs Forget: when the owner of an MQTT session has let
  // it go, SessionOf gives null but the block remains to be freed.
  if (session || SlotPointer(user)) Forget(id, user, session);
  return false;
}

bool ApiRequestHandler::OnWriteable(int id, lws* wsi, void* user, void*, std::size_t, bool& handled) {
  if (id != kHypProtocolId && id != kMqttProtocolId) return true;
  handled = true;
  WsProtocolHandler* transport = WsOf(SessionOf(id, user));
  // A closed transport ends the connection, with its close reason.
  if (!IsUsable(transport)) return false;
  // What Flush could not send waits for another writable callback, so a long queue goes out over
  // several of them.
  if (!transport->Flush()) RequestWritable(wsi);
  return true;
}

bool ApiRequestHandler::OnReceive(int id, bool binary, lws* wsi, void* user, void* in, std::size_t len, bool& handled) {
  if (id != kHypProtocolId && id != kMqttProtocolId) return true;
  handled = true;
  const boost::shared_ptr<HypClient> session = SessionOf(id, user);
  WsProtocolHandler* transport = WsOf(session);
  if (!IsUsable(transport)) return false;
  const std::uint8_t* bytes = static_cast<const std::uint8_t*>(in);
  if (id == kMqttProtocolId) {
    // MQTT packets are a byte stream across WebSocket messages.
    transport->AppendReceived(bytes, len);
    session->OnReadable();
    return true;
  }
  // Hyp messages are binary frames; a text frame is no hyp message and
  // breaks the protocol (it is not read as one).
  if (!binary) {
    // Returning true leaves the socket open for the moment. OnWriteable ends it when it finds the
    // transport closed, which lets the close reason go out.
    session->Close(std::unique_ptr<CloseReason>(new CloseReason(kProtocolError, "binary frames only")));
    return true;
  }
  // Both tests are needed, as one frame may arrive over several callbacks. A single final frame of
  // 10000 bytes delivered as 4096, 4096 and 1808 leaves 5904, 1808 and then 0 bytes, so only the
  // third piece is the last.
  const bool last = lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0;
  switch (transport->Incoming().Add(bytes, len, last)) {
    case MessageAssembler::kIncomplete: return true;
    case MessageAssembler::kTooBig:
      session->Close(std::unique_ptr<CloseReason>(new CloseReason(kMessageTooBig)));
      return true;
    case MessageAssembler::kComplete: break;
  }
  // The message uses the assembler's own bytes without copying them, so it must be dealt with
  // before the next piece is added.
  WsMessage message(WsMessage::Borrow(), transport->Incoming().Data(), std::uint32_t(transport->Incoming().Length()),
                    binary ? WsMessage::kBinary : WsMessage::kText);
  session->OnMessage(message);
  return true;
}

bool ApiRequestHandler::RefuseBody(lws* wsi) {
  // The body is not read: the connection ends after the answer.
  m_server.SendHttpResponse(wsi, "Request body too large", "text/plain", HTTP_STATUS_REQ_ENTITY_TOO_LARGE, true);
  return false;
}

bool ApiRequestHandler::OnHttp(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) {
  if (id != kHttpProtocolId) return true;
  HttpSessionData* record = HttpSessionData::Get(user);
  if (!record) return false;
  // The path exactly: no other letter case, no query part.
  if (!in || std::string(static_cast<const char*>(in), len) != m_path || HasQuery(wsi)) return true;
  handled = true;
  // The text begins with the path and count remembers its length; body pieces are appended behind
  // it. With "/API" and a body of 10 bytes, count is 4 and the text ends up 14 bytes long.
  record->text.assign(static_cast<const char*>(in), len);
  record->count = std::uint32_t(len);
  if (IsPostRequest(wsi)) {
    char length[24] = {0};
    // An early refusal, before any of the body is stored. A missing length, or one too long for
    // the buffer, passes here and is caught by the running count in OnHttpBody. A number too large
    // for strtoull becomes its maximum and is refused.
    if (lws_hdr_copy(wsi, length, sizeof length, WSI_TOKEN_HTTP_CONTENT_LENGTH) > 0 &&
        std::strtoull(length, nullptr, 10) > m_server.GetMaxRequestBody())
      return RefuseBody(wsi);
    return true;
  }
  // The connection is kept for the next request, as HTTP/1.1 has it; a
  // request pipelined behind this one is answered next.
  return m_server.SendHttpResponse(wsi, "test result", "text/html", HTTP_STATUS_OK) && !CompleteTransaction(wsi);
}

bool ApiRequestHandler::OnHttpBody(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) {
  if (id != kHttpProtocolId) return true;
  HttpSessionData* record = HttpSessionData::Get(user);
  if (!record) return false;
  // The record must hold exactly this handler's path, as OnHttp stored it; body pieces of other
  // requests pass by.
  if (record->text.compare(0, record->count, m_path) != 0 || record->count != m_path.size()) return true;
  handled = true;
  // Size minus count is the body so far: with count 4, a text of 104 bytes and a new piece of 50,
  // 150 is compared with the limit. Testing before the append keeps the stored body within it.
  if (record->text.size() - record->count + len > m_server.GetMaxRequestBody()) return RefuseBody(wsi);
  if (in && len) record->text.append(static_cast<const char*>(in), len);
  return true;
}

bool ApiRequestHandler::OnHttpBodyCompletion(int id, lws* wsi, void* user, void*, std::size_t, bool& handled) {
  if (id != kHttpProtocolId) return true;
  HttpSessionData* record = HttpSessionData::Get(user);
  if (!record) return false;
  if (record->text.compare(0, record->count, m_path) != 0 || record->count != m_path.size()) return true;
  handled = true;
  if (record->text.size() < record->count) return false;
  // The reply is kept from request to request: a long one is written
  // into the room of the last, behind the room the sending needs.
  m_reply.headroom = LWS_PRE;
  // The headroom has to be set before this call, since the reply's text is placed behind it. A
  // request without a body is processed as an empty string.
  m_owner->ProcessRequest(record->text.substr(record->count), m_reply);
  if (!m_server.SendHttpResponse(wsi, m_reply.body, m_reply.headroom, "text/html", std::uint32_t(m_reply.status)))
    return false;
  return !CompleteTransaction(wsi);
}

void ApiRequestHandler::KeepTagsCurrent() {
  // Set before the checks, so there is one attempt only: the tag tree and the value store must be
  // in place before the first service pass.
  m_tagsKept = true;
  HypTagTree* tree = m_owner->GetTagTree().get();
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  if (!tree || !store) return;
  TagSubscriber& subscriber = TagSubscriber::Instance();
  // Folders carry no tag of their own, and ids without a value in the store are skipped. Commit
  // follows once, after the last subscription.
  for (const auto& entry : tree->GetNodes())
    if (!entry.second.IsFolder())
      if (Value* value = store->GetValue(std::uint32_t(entry.second.tagId))) subscriber.Subscribe(value);
  subscriber.Commit();
}

void ApiRequestHandler::OnService() {
  if (!m_tagsKept) KeepTagsCurrent();
  if (const boost::shared_ptr<MqttManagerAbs>& mqtt = m_owner->GetMqttManager()) mqtt->Service();
  // Reading and clearing in one step means that a request made by another thread during the
  // closing stays set for the next pass.
  if (m_closeRequested.exchange(0) != 0)
    for (const boost::shared_ptr<HypClient>& session : m_sessions) session->Close(nullptr);
  // A pass may end sessions (their connections close later, in the
  // server's callbacks), never the list itself.
  const std::vector<boost::shared_ptr<HypClient>> sessions = m_sessions;
  // The copy also keeps each session alive until the pass is over.
  for (const boost::shared_ptr<HypClient>& session : sessions) session->Service();
}

void ApiRequestHandler::CloseSessions() {
  // The flag is stored before the wake, so the pass that the wake brings about finds it set.
  m_closeRequested.store(1);
  m_server.Wake();
}

// The returned pointer is the only lasting strong reference, as the block holds a weak one; the
// caller must keep it or the session ends. The session is not entered in m_sessions, so OnService,
// CloseSessions and SessionCount do not cover it.
boost::shared_ptr<HypClient> ApiRequestHandler::CreateWsSession(const ProtocolDescriptor& descriptor,
                                                                const std::string& address, const std::string& path,
                                                                const std::string& protocol, const std::string& host,
                                                                std::uint16_t port, int tls) {
  boost::shared_ptr<HypClient> session = boost::make_shared<HypClient>(*m_owner, descriptor, m_buffer, m_bufferSize);
  ClientBlock* block = NewBlock(session);
  std::unique_ptr<LinkConnection> connection = m_server.ConnectClient(
      block, [raw = session.get()](WsMessage& message, LinkConnection&) { raw->OnMessage(message); }, address, path,
      protocol, host, port, tls);
  if (!connection) {
    // An error callback during the connect may have freed the block already; FreeBlock then does
    // nothing.
    FreeBlock(block);
    return boost::shared_ptr<HypClient>();
  }
  session->SetConnection(std::move(connection));
  const boost::shared_ptr<ServiceWaker> waker = m_server.GetWaker();
  session->SetWake([waker] { waker->Wake(); });
  return session;
}

}  // namespace WebInterface
