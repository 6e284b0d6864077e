// The one sender of a process's Q2Q frames: stubs, answering executers and
// broadcasting features all marshal into its send buffer under its lock.
#pragma once

#include "rpc/FrameHeader.h"
#include "rpc/MarshallWriter.h"
#include "rpc/ResponseWaiter.h"
#include "rpc/SendScope.h"
#include "rpc/ServiceHandlerAbs.h"
#include "rpc/Token.h"
#include "rpc/TransportAbs.h"

#include <atomic>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Q2Q {

// Result codes of every synchronous call and every send.
enum CallResult { CallOk = 0, CallTimedOut = 1, CallNoTransport = 2 };

struct CompletionTextResult {
    uint8_t result = 0;
    std::string text;
};

class RpcClient {
public:
    typedef boost::function<void(detail::MarshallWriter&)> PayloadWriter;

    // Each send takes a reference to the transport, so a send after the last
    // owner let it go answers CallNoTransport.
    explicit RpcClient(const boost::shared_ptr<BAsio::detail::IOAbs>& io);

    // The transport's owner (its module) keeps it alive from here until
    // Detach has returned, so sends use it without taking a reference, which
    // would cost each frame two atomic read-modify-writes on one shared
    // count. After Detach sends take a reference again, as above.
    void Attach(BAsio::detail::IOAbs& io);
    // Returns once no send of another thread uses the attached transport.
    void Detach();

    // Hand the first size bytes of the send buffer to the transport; the
    // caller holds Lock() while it marshals and calls these.
    bool Write(std::size_t size);
    bool WriteTo(int connection, std::size_t size);
    bool WriteToAllBut(int connection, std::size_t size);

    void RegisterServiceHandler(uint8_t serviceId, const boost::shared_ptr<ServiceHandlerAbs>& handler);
    void UnregisterServiceHandler(uint8_t serviceId);
    void Start();
    unsigned long GetThreadId();

    std::recursive_mutex& Lock() { return lock_; }
    std::vector<unsigned char>& SendBuffer() { return sendBuffer_; }
    uint32_t GetResponseTimeout() const { return responseTimeout_.load(); }
    void SetResponseTimeout(uint32_t ms) { responseTimeout_.exchange(ms); }
    boost::shared_ptr<BAsio::detail::IOAbs> LockTransport() const { return io_.lock(); }

    // The common sequence of every stub: register the waiter, marshal the
    // request (header, then writePayload) and wait for the reply.
    int Call(uint8_t serviceId, std::size_t payloadSize, const PayloadWriter& writePayload,
             detail::ResponseWaiter& waiter);
    // A notification (token 0xFFFFFFFF) to every peer, or every peer but one.
    int Notify(uint8_t serviceId, std::size_t payloadSize, const PayloadWriter& writePayload);
    int NotifyAllBut(int connection, uint8_t serviceId, std::size_t payloadSize, const PayloadWriter& writePayload);
    // A frame to one connection (an answer or a callback).
    int SendTo(int connection, uint8_t serviceId, uint32_t token, std::size_t payloadSize,
               const PayloadWriter& writePayload);

    int SendCompletionByte(int connection, Token token, uint8_t value);
    int SendCompletionText(int connection, Token token, const CompletionTextResult& result);

private:
    // Calls use(io) with the transport, unless there is none; false then.
    template <class Use>
    bool WithTransport(Use&& use)
    {
        {
            detail::SendScope scope;
            if (BAsio::detail::IOAbs* io = attached_.load(std::memory_order_seq_cst)) {
                use(*io);
                return true;
            }
        }
        const boost::shared_ptr<BAsio::detail::IOAbs> io = io_.lock();
        if (!io)
            return false;
        use(*io);
        return true;
    }

    // Marshals the frame straight into the transport's queue when it has
    // one, else into the send buffer under the lock, and writes it.
    void Send(BAsio::detail::IOAbs& io, BAsio::detail::IOAbs::Destination destination, int connection,
              uint8_t serviceId, uint32_t token, std::size_t payloadSize, const PayloadWriter& writePayload);
    int Send(BAsio::detail::IOAbs::Destination destination, int connection, uint8_t serviceId, uint32_t token,
             std::size_t payloadSize, const PayloadWriter& writePayload);

    // Sizes the send buffer exactly and marshals header and payload; returns
    // the number of bytes to send. Called under the lock.
    std::size_t Marshall(uint8_t serviceId, uint32_t token, std::size_t payloadSize,
                         const PayloadWriter& writePayload);

    boost::weak_ptr<BAsio::detail::IOAbs> io_;
    // The transport while its owner keeps it for this client; sends read it
    // inside a SendScope, so that Detach can wait them out.
    std::atomic<BAsio::detail::IOAbs*> attached_{nullptr};
    std::recursive_mutex lock_;
    std::vector<unsigned char> sendBuffer_;
    std::atomic<uint32_t> responseTimeout_;
};

} // namespace Q2Q
