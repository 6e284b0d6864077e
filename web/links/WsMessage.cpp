#include "web/links/WsMessage.h"

#include <cstring>

namespace WebInterface {

WsMessage::WsMessage(std::uint32_t length, std::uint32_t opcode)
    : length_(length), data_(new std::uint8_t[length ? length : 1]), owned_(true), opcode_(opcode) {}

WsMessage::WsMessage(Borrow, const void* data, std::uint32_t length, std::uint32_t opcode)
    : length_(length), data_(static_cast<std::uint8_t*>(const_cast<void*>(data))), owned_(false), opcode_(opcode) {}

WsMessage::~WsMessage() {
    if (owned_) delete[] data_;
}

std::unique_ptr<WsMessage> WsMessage::Copy(std::uint32_t length, const void* source, std::uint32_t opcode) {
    std::unique_ptr<WsMessage> message(new WsMessage(length, opcode));
    if (length) std::memcpy(message->data_, source, length);
    return message;
}

} // namespace WebInterface
