// The transport of a link over plain TCP (MQTT over TCP): a non-blocking
// socket, a queue of messages with what of each was sent, and reads of the
// socket through a buffer of its own.
#pragma once

#include "utility/Socket.h"
#include "web/links/TransportHandler.h"

#include <deque>
#include <string>
#include <vector>

namespace WebInterface {

class TcpTransportHandler : public TransportHandler {
public:
    TcpTransportHandler(const std::string& host, std::uint16_t port, std::uint32_t waitMs,
                        std::uint32_t receiveBufferSize);
    ~TcpTransportHandler() override;

    // Connects to host and port: connected, or closed.
    bool Attach(LinkConnection& owner) override;
    bool Send(std::unique_ptr<WsMessage> message) override;
    bool Flush() override;
    std::uint32_t Receive(std::uint8_t* buffer, std::uint32_t length) override;
    void Close(std::unique_ptr<CloseReason> reason) override;
    bool HasPending() const override { return !queue_.empty(); }

    KPN::Utility::Socket& GetSocket() { return socket_; }
    const std::string& GetHost() const { return host_; }

private:
    struct Entry {
        std::uint32_t sent;
        std::unique_ptr<WsMessage> message;
    };
    KPN::Utility::Socket socket_;
    std::deque<Entry> queue_;
    // What a read of the socket brought beyond what its caller asked for,
    // from receiveAt_ to receiveFill_: the next Receive takes it first. The
    // link's owner reads until Receive brings no more (the socket's
    // readiness tells nothing of what waits here).
    std::vector<std::uint8_t> receiveBuffer_;
    std::uint32_t receiveAt_ = 0;
    std::uint32_t receiveFill_ = 0;
    std::string host_;
};

} // namespace WebInterface
