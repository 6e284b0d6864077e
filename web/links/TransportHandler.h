// What moves the messages of one link between the runtime and its peer:
// queued sends, receiving, closing with a reason, and the bookkeeping of
// keep-alive and idle time-outs. A link connection owns one.
#pragma once

#include "web/links/WsMessage.h"
#include "web/server/CloseReason.h"

#include <boost/function.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace WebInterface {

class LinkConnection;

class TransportHandler {
public:
    enum State : std::uint32_t { kNew = 0, kConnecting = 1, kConnected = 2, kClosed = 3 };
    typedef boost::function<void(WsMessage&, LinkConnection&)> MessageCallback;

    explicit TransportHandler(std::uint16_t port);
    virtual ~TransportHandler();
    TransportHandler(const TransportHandler&) = delete;
    TransportHandler& operator=(const TransportHandler&) = delete;

    virtual bool Attach(LinkConnection& owner);
    // Answers the peer's ping: the keep-alive text as a text message.
    virtual void SendKeepAlive();
    // The text as a new text message.
    virtual bool SendBytes(const std::string& text);
    // Takes the message over.
    virtual bool Send(std::unique_ptr<WsMessage> message) = 0;
    // Writes queued messages; true when nothing is left.
    virtual bool Flush() = 0;
    // Reads at most length bytes of a stream transport; the count read.
    virtual std::uint32_t Receive(std::uint8_t* buffer, std::uint32_t length) = 0;
    // Keeps the reason (may be none) and marks the handler closed.
    virtual void Close(std::unique_ptr<CloseReason> reason);
    virtual bool Service() { return true; }
    virtual bool HasPending() const { return false; }
    virtual void RestartIdleTimer();
    virtual void SetIdleTimeout(std::uint32_t seconds);

    // Only while connected: longer than keepAliveTimeoutMs since the last
    // keep-alive, or longer than the idle time-out since the last activity.
    bool IsTimedOut();

    void SetMessageCallback(const MessageCallback& callback) { messageCallback_ = callback; }
    std::uint32_t GetState() const { return state_; }
    void SetState(std::uint32_t state) { state_ = state; }
    bool IsClosed() const { return closed_; }
    const CloseReason* GetCloseReason() const { return closeReason_.get(); }
    std::uint32_t GetKeepAliveTimeoutMs() const { return keepAliveTimeoutMs_; }
    void SetKeepAliveTimeoutMs(std::uint32_t ms) { keepAliveTimeoutMs_ = ms; }
    std::uint32_t GetIdleTimeoutS() const { return idleTimeoutS_; }
    std::uint16_t GetPort() const { return port_; }
    LinkConnection* GetOwner() const { return owner_; }

protected:
    void Deliver(WsMessage& message);
    void NoteKeepAlive();

    MessageCallback messageCallback_;
    std::uint32_t state_ = kNew;
    LinkConnection* owner_ = nullptr;
    bool closed_ = false;
    std::unique_ptr<CloseReason> closeReason_;
    std::uint32_t lastKeepAliveMs_ = 0;
    std::uint32_t lastActivityMs_ = 0;
    std::uint32_t idleTimeoutS_ = 0;
    std::string keepAliveText_ = "PONG";
    std::uint32_t keepAliveTimeoutMs_ = 0;
    std::uint16_t port_;
};

} // namespace WebInterface
