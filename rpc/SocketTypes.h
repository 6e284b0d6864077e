// Types shared by the connection, its reader and its writer.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>
#include <cstddef>
#include <deque>
#include <vector>

namespace Q2Q {
namespace BAsio {
namespace detail {

// The socket is shared by the connection, its reader and its writer, so that
// a completion arriving after the connection is gone never touches a freed socket.
typedef boost::shared_ptr<boost::asio::ip::tcp::socket> SocketPtr;
typedef boost::shared_ptr<std::vector<unsigned char> > FramePtr;

// The bytes of one frame inside a shared block of frames: the writers of
// every connection it goes to send from the block itself, which stays alive
// until the last of them has sent it.
struct FrameView {
    FramePtr block;
    const unsigned char* data;
    std::size_t size;
};

// A frame in a block of its own, copied from the bytes.
FrameView CopyFrame(const unsigned char* bytes, std::size_t count);

// After a write of the queue's front frames that sent so many bytes: drops
// the frames that left whole and keeps the unsent rest of a frame that left
// in part at the front.
void DropSent(std::deque<FrameView>& queue, std::size_t sent);

// End of stream, reset, abort: the peer has gone or the socket was closed here.
bool IsClosingError(const boost::system::error_code& error);

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
