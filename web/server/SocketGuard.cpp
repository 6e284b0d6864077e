#include "web/server/SocketGuard.h"

#include "platform/wince/ReadInspector.h"

#include <libwebsockets.h>

#include <unordered_map>

namespace WebInterface {

namespace {

struct Entry {
  Entry(bool tls_, std::size_t maxHead, std::size_t maxFields) : tls(tls_), guard(maxHead, maxFields) {}
  lws* wsi = nullptr;
  bool tls;
  bool answering = false;
  bool refused = false;     // its head too large was answered
  std::size_t started = 0;  // requests the server took
  StreamGuard guard;
};

struct Registry {
  std::unordered_map<int, Entry> bySocket;
  std::unordered_map<lws*, int> byConnection;
  std::size_t unbound = 0;
  std::size_t refusals = 0;  // heads too large not yet answered
};

// Only the service thread that watches a socket reads it through the
// library, so the table needs no lock, and a descriptor closed and taken
// again by another thread is never mistaken for a watched one.
thread_local Registry* t_registry = nullptr;

Entry* Find(lws* wsi) {
  if (!t_registry) return nullptr;
  const auto connection = t_registry->byConnection.find(wsi);
  if (connection == t_registry->byConnection.end()) return nullptr;
  const auto entry = t_registry->bySocket.find(connection->second);
  return entry == t_registry->bySocket.end() ? nullptr : &entry->second;
}

// Passes the bytes just read on the socket through its guard: how many of
// them the library may have, or -1 for none.
long Inspect(int socket, bool tls, void* buffer, long size) {
  if (!t_registry) return size;
  const auto found = t_registry->bySocket.find(socket);
  if (found == t_registry->bySocket.end() || found->second.tls != tls) return size;
  Entry& entry = found->second;
  const bool faultBefore = entry.guard.GetVerdict() != StreamGuard::Verdict::kNone;
  const std::size_t passed = entry.guard.Feed(static_cast<const std::uint8_t*>(buffer), std::size_t(size));
  // A forbidden frame asks for a chance to write, where the connection is
  // closed with its close frame; a head too large waits for the service
  // loop (the library calls nobody back while a head is incomplete).
  if (!faultBefore && entry.guard.GetVerdict() == StreamGuard::Verdict::kProtocolError && entry.wsi)
    lws_callback_on_writable(entry.wsi);
  if (!faultBefore && entry.guard.GetVerdict() == StreamGuard::Verdict::kHeadTooLarge) ++t_registry->refusals;
  return passed > 0 ? long(passed) : -1;
}

}  // namespace

namespace GuardedSockets {

void Watch(int socket, bool tls, std::size_t maxHead, std::size_t maxFields) {
  if (socket < 0) return;
  if (!t_registry) {
    t_registry = new Registry;
    wince::SetReadInspector(&Inspect);
  }
  const auto old = t_registry->bySocket.find(socket);
  if (old != t_registry->bySocket.end()) {
    if (old->second.guard.GetVerdict() == StreamGuard::Verdict::kHeadTooLarge && !old->second.refused)
      --t_registry->refusals;
    if (old->second.wsi)
      t_registry->byConnection.erase(old->second.wsi);
    else
      --t_registry->unbound;
    t_registry->bySocket.erase(old);
  }
  t_registry->bySocket.emplace(socket, Entry(tls, maxHead, maxFields));
  ++t_registry->unbound;
}

void Bind(lws* wsi) {
  if (!t_registry || t_registry->unbound == 0 || !wsi) return;
  const int socket = int(lws_get_socket_fd(wsi));
  const auto found = t_registry->bySocket.find(socket);
  if (found == t_registry->bySocket.end() || found->second.wsi) return;
  found->second.wsi = wsi;
  t_registry->byConnection[wsi] = socket;
  --t_registry->unbound;
}

void SetAnswering(lws* wsi, bool answering) {
  Entry* entry = Find(wsi);
  if (!entry) return;
  if (answering && !entry->answering) ++entry->started;
  entry->answering = answering;
}

std::vector<lws*> TakeRefusedHeads() {
  std::vector<lws*> ready;
  if (!t_registry || t_registry->refusals == 0) return ready;
  for (auto& item : t_registry->bySocket) {
    Entry& entry = item.second;
    if (entry.guard.GetVerdict() != StreamGuard::Verdict::kHeadTooLarge || entry.refused || !entry.wsi ||
        entry.answering || entry.started < entry.guard.HeadsPassed() || lws_partial_buffered(entry.wsi))
      continue;
    entry.refused = true;
    --t_registry->refusals;
    ready.push_back(entry.wsi);
  }
  return ready;
}

StreamGuard::Verdict VerdictOf(lws* wsi) {
  const Entry* entry = Find(wsi);
  return entry ? entry->guard.GetVerdict() : StreamGuard::Verdict::kNone;
}

void Forget(lws* wsi) {
  if (!t_registry) return;
  const auto connection = t_registry->byConnection.find(wsi);
  if (connection == t_registry->byConnection.end()) return;
  const auto entry = t_registry->bySocket.find(connection->second);
  if (entry != t_registry->bySocket.end()) {
    if (entry->second.guard.GetVerdict() == StreamGuard::Verdict::kHeadTooLarge && !entry->second.refused)
      --t_registry->refusals;
    t_registry->bySocket.erase(entry);
  }
  t_registry->byConnection.erase(connection);
}

void ForgetAll() {
  wince::SetReadInspector(nullptr);
  delete t_registry;
  t_registry = nullptr;
}

}  // namespace GuardedSockets

}  // namespace WebInterface
