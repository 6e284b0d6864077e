// Exceptions of the Q2Q layer. Every error the transport raises itself
// derives from Q2Q::detail::Exception, so callers can catch the family at once.
#pragma once

#include <stdexcept>
#include <string>

namespace Q2Q {
namespace detail {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& text) : std::runtime_error(text) {}
};

#define KAVENO_Q2Q_EXCEPTION(Name, Text)                                       \
  class Name : public ::Q2Q::detail::Exception {                               \
   public:                                                                     \
    Name() : ::Q2Q::detail::Exception(Text) {}                                 \
    explicit Name(const std::string& text) : ::Q2Q::detail::Exception(text) {} \
  }

KAVENO_Q2Q_EXCEPTION(MarshallWriteBufferOverflow,
                     "Marshalling: buffer overflow in writing to stream, i.e. too much data");
KAVENO_Q2Q_EXCEPTION(MarshallReadBufferUnderflow,
                     "Demarshalling: buffer underflow in reading from stream, i.e. too less data");
KAVENO_Q2Q_EXCEPTION(MarshallReadIntegralConstMismatch, "Demarshalling: expected integral constant not found");
KAVENO_Q2Q_EXCEPTION(RequestedServiceNotAvailable, "Received request for non-existing service");
KAVENO_Q2Q_EXCEPTION(InvalidConnectionID, "Invalid connection ID");
KAVENO_Q2Q_EXCEPTION(NoCompletionHandlerAvailable, "Cannot find completion handler for given token");
KAVENO_Q2Q_EXCEPTION(PayloadTooLarge, "Frame payload too large");

}  // namespace detail

namespace BAsio {
namespace Server {
namespace detail {
KAVENO_Q2Q_EXCEPTION(CannotOpenSocket, "Cannot open socket");
KAVENO_Q2Q_EXCEPTION(BindingToAddressFailed, "Binding to address failed");
KAVENO_Q2Q_EXCEPTION(ListenFailed, "Listen to address failed");
}  // namespace detail
}  // namespace Server
}  // namespace BAsio
}  // namespace Q2Q
