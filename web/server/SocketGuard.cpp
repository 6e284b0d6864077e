#include "web/server/SocketGuard.h"

#include <libwebsockets.h>
#include <openssl/ssl.h>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>
#include <memory>
#include <unordered_map>

namespace WebInterface {

namespace {

struct Entry {
  Entry(bool tls_, std::size_t maxHead, std::size_t maxFields) : tls(tls_), guard(maxHead, maxFields) {}
  lws* wsi = nullptr;
  bool tls;
  bool answering = false;
  bool refused = false;      // its head too large was answered
  std::size_t started = 0;   // requests the server took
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
// The TLS connection whose last read the guard held back: the library
// asks next why nothing came, and hears that more has to be read (until
// the next read of any connection).
thread_local const SSL* t_heldSsl = nullptr;

Entry* Find(lws* wsi) {
  if (!t_registry) return nullptr;
  const auto connection = t_registry->byConnection.find(wsi);
  if (connection == t_registry->byConnection.end()) return nullptr;
  const auto entry = t_registry->bySocket.find(connection->second);
  return entry == t_registry->bySocket.end() ? nullptr : &entry->second;
}

// Passes the bytes just read on the socket through its guard: how many of
// them the library may have, or -1 (EAGAIN) for none.
long Inspect(int socket, bool tls, void* buffer, long size) {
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
  if (passed > 0) return long(passed);
  errno = EAGAIN;
  return -1;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace GuardedSockets {

void Watch(int socket, bool tls, std::size_t maxHead, std::size_t maxFields) {
  if (socket < 0) return;
  if (!t_registry) t_registry = new Registry;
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
  delete t_registry;
  t_registry = nullptr;
}

std::size_t Count() { return t_registry ? t_registry->bySocket.size() : 0; }

}  // namespace GuardedSockets

}  // namespace WebInterface

// The reads of the web library, seen before it gets their bytes. These
// definitions take the place of the system's and OpenSSL's for the whole
// program; the real functions are the next ones the dynamic linker knows.
extern "C" {

ssize_t recv(int socket, void* buffer, size_t size, int flags) {
  using Function = ssize_t (*)(int, void*, size_t, int);
  static const Function real = WebInterface::Next<Function>("recv");
  const ssize_t n = real(socket, buffer, size, flags);
  if (n <= 0 || (flags & MSG_PEEK) || !WebInterface::t_registry) return n;
  return ssize_t(WebInterface::Inspect(socket, false, buffer, long(n)));
}

int SSL_read(SSL* ssl, void* buffer, int size) {
  using Function = int (*)(SSL*, void*, int);
  static const Function real = WebInterface::Next<Function>("SSL_read");
  WebInterface::t_heldSsl = nullptr;
  const int n = real(ssl, buffer, size);
  if (n <= 0 || !WebInterface::t_registry) return n;
  const long passed = WebInterface::Inspect(SSL_get_fd(ssl), true, buffer, n);
  if (passed < 0) {
    WebInterface::t_heldSsl = ssl;
    errno = EAGAIN;
    return -1;
  }
  return int(passed);
}

int SSL_get_error(const SSL* ssl, int result) {
  using Function = int (*)(const SSL*, int);
  static const Function real = WebInterface::Next<Function>("SSL_get_error");
  // Asked as often as the library likes until the next read.
  if (WebInterface::t_heldSsl && ssl == WebInterface::t_heldSsl && result <= 0) return SSL_ERROR_WANT_READ;
  return real(ssl, result);
}

int SSL_want(const SSL* ssl) {
  using Function = int (*)(const SSL*);
  static const Function real = WebInterface::Next<Function>("SSL_want");
  if (WebInterface::t_heldSsl && ssl == WebInterface::t_heldSsl) return SSL_READING;
  return real(ssl);
}

}  // extern "C"
