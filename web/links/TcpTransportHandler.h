// The transport of a link over plain TCP (MQTT over TCP): a non-blocking
// socket, a queue of messages with what of each was sent, and reads into
// the caller's buffer.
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
    std::vector<std::uint8_t> receiveBuffer_;
    // Reads go straight to the caller's buffer: nothing stays here between them.
    [[maybe_unused]] std::uint32_t receiveFill_ = 0;
    std::string host_;
};

} // namespace WebInterface
