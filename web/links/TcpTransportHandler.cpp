#include "web/links/TcpTransportHandler.h"

#include "platform/wince/Socket.h"

#include <algorithm>
#include <cstring>

namespace WebInterface {

TcpTransportHandler::TcpTransportHandler(const std::string& host, std::uint16_t port, std::uint32_t waitMs,
                                         std::uint32_t receiveBufferSize)
    : TransportHandler(port), socket_(port, waitMs), receiveBuffer_(receiveBufferSize), host_(host) {}

TcpTransportHandler::~TcpTransportHandler() { socket_.Close(); }

bool TcpTransportHandler::Attach(LinkConnection& owner) {
    TransportHandler::Attach(owner);
    if (socket_.Connect(host_)) {
        state_ = kConnected;
        NoteKeepAlive();
        RestartIdleTimer();
        return true;
    }
    Close(nullptr);
    return false;
}

bool TcpTransportHandler::Send(std::unique_ptr<WsMessage> message) {
    if (!message) return false;
    queue_.push_back(Entry{0, std::move(message)});
    return true;
}

bool TcpTransportHandler::Flush() {
    while (!queue_.empty()) {
        if (!socket_.WaitWritable()) return false;
        Entry& front = queue_.front();
        const std::uint32_t rest = front.message->GetLength() - front.sent;
        std::uint32_t sent = 0;
        const bool whole = socket_.Send(front.message->GetData() + front.sent, rest, sent);
        if (!whole && sent == 0) {
            if (WSAGetLastError() == WSAEWOULDBLOCK) return false;
            Close(nullptr);
            return false;
        }
        front.sent += sent;
        if (front.sent >= front.message->GetLength()) queue_.pop_front();
    }
    return true;
}

std::uint32_t TcpTransportHandler::Receive(std::uint8_t* buffer, std::uint32_t length) {
    std::uint32_t total = 0;
    while (total < length) {
        // What the last read brought beyond what was asked for comes first.
        if (receiveAt_ < receiveFill_) {
            const std::uint32_t take = std::min(length - total, receiveFill_ - receiveAt_);
            std::memcpy(buffer + total, receiveBuffer_.data() + receiveAt_, take);
            receiveAt_ += take;
            total += take;
            continue;
        }
        if (closed_ || !socket_.WaitReadable()) break;
        // A read of what the socket holds, up to the buffer's size: a packet
        // read in pieces (its header byte, its length, its body) costs one
        // read of the socket, not one for each piece. A read larger than the
        // buffer goes straight to the caller.
        const bool direct = length - total >= receiveBuffer_.size();
        std::uint8_t* into = direct ? buffer + total : receiveBuffer_.data();
        const std::uint32_t room = direct ? length - total : std::uint32_t(receiveBuffer_.size());
        std::uint32_t received = 0;
        if (!socket_.Receive(into, room, received)) {
            Close(nullptr);
            break;
        }
        if (received == 0) break;
        if (direct) {
            total += received;
        } else {
            receiveAt_ = 0;
            receiveFill_ = received;
        }
    }
    return total;
}

void TcpTransportHandler::Close(std::unique_ptr<CloseReason> reason) {
    TransportHandler::Close(std::move(reason));
    socket_.Close();
    state_ = kClosed;
}

} // namespace WebInterface
