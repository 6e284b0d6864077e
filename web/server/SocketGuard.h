// Puts a StreamGuard in front of the reads the web library makes on the
// connections of the web port, in plain TCP and under TLS alike: what a
// client sends passes the guard before the library parses it, and what the
// guard refuses never reaches the library. The connection is then marked,
// and the server answers it by the library's own means when it may write
// (a close frame 1002 for a forbidden frame), or once every request before
// it is answered (431 for a head too large).
// Each service thread keeps its own sockets (the platform's read inspector
// of that thread); reads on any other thread or socket pass through
// untouched.
#pragma once

#include "web/server/StreamGuard.h"

#include <cstddef>
#include <vector>

struct lws;

namespace WebInterface {

namespace GuardedSockets {

// A connection just accepted on the web port (its socket); tls when the
// library reads it through TLS.
void Watch(int socket, bool tls, std::size_t maxHead, std::size_t maxFields);
// Ties the library's connection to the socket watched for it (called with
// every connection the server hears of; cheap when nothing waits).
void Bind(lws* wsi);
// Between the request's head and its completion the connection answers a
// request; a 431 waits for that answer.
void SetAnswering(lws* wsi, bool answering);
// The connections whose head too large may be answered now: every request
// before it has its answer and nothing of it is left to write. Each is
// given once.
std::vector<lws*> TakeRefusedHeads();
// What the guard found on the connection (kNone also when not watched).
StreamGuard::Verdict VerdictOf(lws* wsi);
void Forget(lws* wsi);
// The service thread ends: everything it watched goes.
void ForgetAll();

}  // namespace GuardedSockets

}  // namespace WebInterface
