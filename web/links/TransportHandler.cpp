#include "web/links/TransportHandler.h"

#include "utility/ClockTime.h"

namespace WebInterface {

TransportHandler::TransportHandler(std::uint16_t port) : port_(port) {}

TransportHandler::~TransportHandler() {}

bool TransportHandler::Attach(LinkConnection& owner) {
    owner_ = &owner;
    return true;
}

void TransportHandler::NoteKeepAlive() { lastKeepAliveMs_ = KPN::Utility::GetTickCount(); }

void TransportHandler::SendKeepAlive() {
    NoteKeepAlive();
    Send(WsMessage::Copy(std::uint32_t(keepAliveText_.size()), keepAliveText_.data(), WsMessage::kText));
}

bool TransportHandler::SendBytes(const std::string& text) {
    return Send(WsMessage::Copy(std::uint32_t(text.size()), text.data(), WsMessage::kText));
}

void TransportHandler::Close(std::unique_ptr<CloseReason> reason) {
    closeReason_ = std::move(reason);
    closed_ = true;
}

void TransportHandler::RestartIdleTimer() { lastActivityMs_ = KPN::Utility::GetTickCount(); }

void TransportHandler::SetIdleTimeout(std::uint32_t seconds) {
    RestartIdleTimer();
    idleTimeoutS_ = seconds;
}

bool TransportHandler::IsTimedOut() {
    if (state_ != kConnected) return false;
    const std::uint32_t now = KPN::Utility::GetTickCount();
    // A counter that wrapped starts the stored ticks over.
    if (now < lastKeepAliveMs_) lastKeepAliveMs_ = 0;
    if (now < lastActivityMs_) lastActivityMs_ = 0;
    if (keepAliveTimeoutMs_ != 0 && now - lastKeepAliveMs_ > keepAliveTimeoutMs_) return true;
    return idleTimeoutS_ != 0 && now - lastActivityMs_ > std::uint64_t(idleTimeoutS_) * 1000;
}

void TransportHandler::Deliver(WsMessage& message) {
    if (messageCallback_ && owner_) messageCallback_(message, *owner_);
}

} // namespace WebInterface
