// How many bytes the web library has taken from a connection's socket so
// far (received by the system and read from it); tells whether a request
// came in a later read or was already buffered with the one before it.
// Also the end of a connection's sending side.
#pragma once

#include <cstdint>

namespace wince {

// -1 where the socket cannot tell (not TCP).
std::int64_t BytesTakenFromSocket(int socket);

// Shuts the socket for sending: the peer sees the end of what was sent,
// while what it still sends can be read.
bool EndSending(int socket);

}  // namespace wince
