#include "rpc/SocketTypes.h"

#include <boost/asio/error.hpp>

namespace Q2Q {
namespace BAsio {
namespace detail {

bool IsClosingError(const boost::system::error_code& error)
{
    namespace e = boost::asio::error;
    return error == e::eof || error == e::connection_reset || error == e::operation_aborted ||
           error == e::connection_aborted || error == e::broken_pipe || error == e::not_connected ||
           error == e::bad_descriptor;
}

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
