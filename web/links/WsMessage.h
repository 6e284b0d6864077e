// One WebSocket message of the web links, as queued for writing and as
// handed to a receiver. It either owns its bytes or borrows them (received
// bytes, valid only during the receive callback).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace WebInterface {

class WsMessage {
 public:
  enum Opcode : std::uint32_t { kText = 1, kBinary = 2, kPing = 9, kPong = 10 };
  struct Borrow {};

  // Owned, contents not initialised.
  WsMessage(std::uint32_t length, std::uint32_t opcode = kBinary);
  // Over existing bytes, not owned.
  WsMessage(Borrow, const void* data, std::uint32_t length, std::uint32_t opcode = kBinary);
  ~WsMessage();
  WsMessage(const WsMessage&) = delete;
  WsMessage& operator=(const WsMessage&) = delete;

  // A new message that owns a copy of the bytes.
  static std::unique_ptr<WsMessage> Copy(std::uint32_t length, const void* source, std::uint32_t opcode = kBinary);

  std::uint32_t GetLength() const { return m_length; }
  std::uint8_t* GetData() { return m_data; }
  const std::uint8_t* GetData() const { return m_data; }
  bool IsOwned() const { return m_owned; }
  std::uint32_t GetOpcode() const { return m_opcode; }
  bool IsBinary() const { return m_opcode == kBinary; }

 private:
  std::uint32_t m_length;
  std::uint8_t* m_data;
  bool m_owned;
  std::uint32_t m_opcode;
};

}  // namespace WebInterface
