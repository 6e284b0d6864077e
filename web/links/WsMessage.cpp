/*
 * Gives a message its bytes, either in a block of its own that the destructor frees or as a
 * borrowed pointer that it leaves alone.
 */
#include "web/links/WsMessage.h"

#include <cstring>

namespace WebInterface {

WsMessage::WsMessage(std::uint32_t length, std::uint32_t opcode)
    : m_length(length), m_data(new std::uint8_t[length ? length : 1]), m_owned(true), m_opcode(opcode) {}

WsMessage::WsMessage(Borrow, const void* data, std::uint32_t length, std::uint32_t opcode)
    : m_length(length), m_data(static_cast<std::uint8_t*>(const_cast<void*>(data))), m_owned(false), m_opcode(opcode) {}

WsMessage::~WsMessage() {
  if (m_owned) delete[] m_data;
}

std::unique_ptr<WsMessage> WsMessage::Copy(std::uint32_t length, const void* source, std::uint32_t opcode) {
  std::unique_ptr<WsMessage> message(new WsMessage(length, opcode));
  // With length 0 the source is not read, so it may be null then.
  if (length) std::memcpy(message->m_data, source, length);
  return message;
}

}  // namespace WebInterface
