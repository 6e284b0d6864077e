// Types shared by the connection, its reader and its writer.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>
#include <cstddef>
#include <deque>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Q2Q {
namespace BAsio {
namespace detail {

// A reader that reads an asio socket by itself shares it, so that a
// completion arriving after its owner is gone never touches a freed socket.
typedef boost::shared_ptr<boost::asio::ip::tcp::socket> SocketPtr;

// Makes the elements a container grows by without initialising them: frame
// bytes are written over at once, so clearing them first would be wasted.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    typedef UninitialisedAllocator<U> other;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* place) noexcept(std::is_nothrow_default_constructible<U>::value) {
    ::new (static_cast<void*>(place)) U;
  }
  template <class U, class... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

// The bytes of a block of frames.
typedef std::vector<unsigned char, UninitialisedAllocator<unsigned char> > FrameBytes;
typedef boost::shared_ptr<FrameBytes> FramePtr;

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

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
