// Feeds fuzz input to the Q2Q stream reader as a peer would send it: over
// a loopback connection, into a reader that hands each frame to the
// dispatcher's services. Aborts when the reader's buffer grew past its
// limit (a peer must never make it hold more than one capped frame).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Q2Q {
namespace detail {
class ServiceHandlerDispatcher;
}  // namespace detail
}  // namespace Q2Q

namespace FuzzSupport {

void FeedStream(Q2Q::detail::ServiceHandlerDispatcher& dispatcher, const std::uint8_t* data, std::size_t size,
                std::uint32_t payloadCap);

}  // namespace FuzzSupport
