// Sends one service-5 request and waits for its reply; shared by the tag
// requests and the command forwarding of a web process, which then wait
// for the callbacks that carry the outcome.
#pragma once

#include "rpc/RpcClient.h"
#include "rpc/commemul/CallbackBuffer.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

class RequestSender {
public:
    RequestSender(const boost::shared_ptr<Q2Q::RpcClient>& client, const boost::shared_ptr<CallbackBuffer>& callbacks,
                  uint32_t callbackTimeoutMs)
        : client_(client), callbacks_(callbacks), callbackTimeoutMs_(callbackTimeoutMs)
    {
    }

    // A fresh completion state, registered: its callback id comes back in id.
    boost::shared_ptr<kq::Core::Command::Completion> Register(uint16_t& id);
    // The value the callback delivers; false when none comes within the
    // callback time-out (or the connection closed).
    bool Wait(const boost::shared_ptr<kq::Core::Command::Completion>& state);
    // True when the request was answered with a non-zero byte.
    bool Send(std::size_t payloadSize, const Q2Q::RpcClient::PayloadWriter& writePayload);

    const boost::shared_ptr<Q2Q::RpcClient>& Client() const { return client_; }
    const boost::shared_ptr<CallbackBuffer>& Callbacks() const { return callbacks_; }

private:
    boost::shared_ptr<Q2Q::RpcClient> client_;
    boost::shared_ptr<CallbackBuffer> callbacks_;
    uint32_t callbackTimeoutMs_;
};

} // namespace detail
} // namespace Rpc
} // namespace CommEmulQ2Q
