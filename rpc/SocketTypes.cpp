#include "rpc/SocketTypes.h"

#include <boost/asio/error.hpp>
#include <boost/make_shared.hpp>

namespace Q2Q {
namespace BAsio {
namespace detail {

FrameView CopyFrame(const unsigned char* bytes, std::size_t count) {
  FramePtr block = boost::make_shared<FrameBytes>(bytes, bytes + count);
  const FrameView frame = {block, block->data(), block->size()};
  return frame;
}

void DropSent(std::deque<FrameView>& queue, std::size_t sent) {
  while (!queue.empty() && sent >= queue.front().size) {
    sent -= queue.front().size;
    queue.pop_front();
  }
  if (sent > 0) {
    queue.front().data += sent;
    queue.front().size -= sent;
  }
}

bool IsClosingError(const boost::system::error_code& error) {
  namespace e = boost::asio::error;
  return error == e::eof || error == e::connection_reset || error == e::operation_aborted ||
         error == e::connection_aborted || error == e::broken_pipe || error == e::not_connected ||
         error == e::bad_descriptor;
}

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
