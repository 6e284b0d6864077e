// The 32-bit token of a frame, handed to service handlers so that whatever
// answers a request can send the reply with the request's token.
#pragma once

#include <cstdint>

namespace Q2Q {

class Token {
public:
    explicit Token(uint32_t value = 0xFFFFFFFFu) : value_(value) {}
    uint32_t Value() const { return value_; }
    bool operator==(const Token& other) const { return value_ == other.value_; }

private:
    uint32_t value_;
};

} // namespace Q2Q
