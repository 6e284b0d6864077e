#include "web/links/WsProtocolHandler.h"

#include "utility/Log.h"
#include "web/server/LwsServer.h"

#include <libwebsockets.h>

#include <algorithm>
#include <cstring>

namespace WebInterface {

WsProtocolHandler::WsProtocolHandler(std::uint16_t port, unsigned char* writeBuffer, std::uint32_t fragmentSize)
    : TransportHandler(port),
      writeBuffer_(writeBuffer),
      fragmentSize_(fragmentSize ? fragmentSize : 1),
      incoming_(new MessageAssembler(LwsServer::kDefaultMaxRequestBody)) {}

void WsProtocolHandler::SetMessageLimit(std::size_t bytes) { incoming_.reset(new MessageAssembler(bytes)); }

WsProtocolHandler::~WsProtocolHandler() {}

bool WsProtocolHandler::Send(std::unique_ptr<WsMessage> message) {
    if (!message) return false;
    const std::uint32_t length = message->GetLength();
    // An empty message still goes out, as one empty frame.
    const std::uint32_t fragments = std::max<std::uint32_t>(1, (length + fragmentSize_ - 1) / fragmentSize_);
    queue_.push_back(QueueEntry{std::move(message), 0, fragments, fragments, fragmentSize_});
    if (wsi_) AskWritable();
    return true;
}

bool WsProtocolHandler::Flush() {
    if (!wsi_) return false;
    while (!queue_.empty()) {
        QueueEntry& entry = queue_.front();
        if (IsPartialBuffered()) return false;
        int flags;
        if (entry.fragmentsLeft == entry.fragmentsTotal && entry.sent == 0)
            flags = entry.message->GetOpcode() == WsMessage::kBinary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT;
        else
            flags = LWS_WRITE_CONTINUATION;
        if (entry.fragmentsLeft > 1) flags |= LWS_WRITE_NO_FIN;
        // What is left of the current fragment.
        const std::uint32_t fragmentEnd =
            std::min(entry.message->GetLength(), (entry.fragmentsTotal - entry.fragmentsLeft + 1) * entry.fragmentSize);
        const std::uint32_t n = fragmentEnd - entry.sent;
        if (n) std::memcpy(writeBuffer_ + LwsServer::kWritePadding, entry.message->GetData() + entry.sent, n);
        const int written = WriteFrame(writeBuffer_ + LwsServer::kWritePadding, n, flags);
        if (written < 0) return false;
        if (std::uint32_t(written) >= n) {
            --entry.fragmentsLeft;
            entry.sent += n;
        } else {
            KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Partial write to Daemon!\n";
            entry.sent += std::uint32_t(written);
        }
        if (entry.fragmentsLeft == 0) queue_.pop_front();
    }
    return true;
}

std::uint32_t WsProtocolHandler::Receive(std::uint8_t* buffer, std::uint32_t length) {
    const std::uint32_t n = std::uint32_t(std::min<std::size_t>(length, received_.size()));
    std::copy(received_.begin(), received_.begin() + n, buffer);
    received_.erase(received_.begin(), received_.begin() + n);
    return n;
}

void WsProtocolHandler::AppendReceived(const std::uint8_t* data, std::size_t length) {
    received_.insert(received_.end(), data, data + length);
}

void WsProtocolHandler::Close(std::unique_ptr<CloseReason> reason) {
    TransportHandler::Close(std::move(reason));
    if (!wsi_) return;
    if (closeReason_) HandOverCloseReason(*closeReason_);
    // The next writeable callback finds the handler closed and closes the
    // connection with the reason.
    AskWritable();
}

bool WsProtocolHandler::AttachWsi(LinkConnection& owner, lws* wsi) {
    Attach(owner);
    wsi_ = wsi;
    return wsi != nullptr;
}

bool WsProtocolHandler::Connect(LinkConnection& owner, lws_client_connect_info& info) {
    Attach(owner);
    info.pwsi = &wsi_;
    wsi_ = lws_client_connect_via_info(&info);
    return wsi_ != nullptr;
}

int WsProtocolHandler::WriteFrame(unsigned char* data, std::size_t length, int flags) {
    return lws_write(wsi_, data, length, static_cast<lws_write_protocol>(flags));
}

bool WsProtocolHandler::IsPartialBuffered() { return lws_partial_buffered(wsi_) != 0; }

void WsProtocolHandler::AskWritable() { RequestWritable(wsi_); }

void WsProtocolHandler::HandOverCloseReason(const CloseReason& reason) { SetCloseReason(wsi_, &reason); }

MessageAssembler::Result MessageAssembler::Add(const std::uint8_t* data, std::size_t length, bool last) {
    if (!assembling_ && last) {
        // A message in one piece is handed on as it is.
        if (length > limit_) return kTooBig;
        data_ = data;
        length_ = length;
        return kComplete;
    }
    if (!assembling_) pieces_.clear();
    assembling_ = true;
    if (pieces_.size() + length > limit_) {
        pieces_.clear();
        pieces_.shrink_to_fit();
        assembling_ = false;
        return kTooBig;
    }
    pieces_.insert(pieces_.end(), data, data + length);
    if (!last) return kIncomplete;
    assembling_ = false;
    data_ = pieces_.data();
    length_ = pieces_.size();
    return kComplete;
}

} // namespace WebInterface
