// The 32-bit token of a frame, handed to service handlers so that whatever
// answers a request can send the reply with the request's token.
#pragma once

#include <cstdint>

namespace Q2Q {

class Token {
 public:
  explicit Token(uint32_t value = 0xFFFFFFFFu) : m_value(value) {}
  uint32_t Value() const { return m_value; }
  bool operator==(const Token& other) const { return m_value == other.m_value; }

 private:
  uint32_t m_value;
};

}  // namespace Q2Q
