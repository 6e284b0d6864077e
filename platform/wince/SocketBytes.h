// How many bytes the web library has taken from a connection's socket so
// far (received by the system and read from it); tells whether a request
// came in a later read or was already buffered with the one before it.
#pragma once

#include <cstdint>

namespace wince {

// -1 where the socket cannot tell (not TCP).
std::int64_t BytesTakenFromSocket(int socket);

}  // namespace wince
