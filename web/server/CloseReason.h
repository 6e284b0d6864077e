// Why the runtime closes a WebSocket of the web interface: the close status
// that the peer receives and an optional text beside it.
#pragma once

#include <cstddef>
#include <string>

namespace WebInterface {

class CloseReason {
public:
    // A close frame carries at most 125 payload bytes; two hold the status.
    static constexpr std::size_t kMaxTextLength = 123;

    CloseReason(int code, std::string text = std::string()) : code_(code), text_(std::move(text)) {}
    virtual ~CloseReason() {}

    // Writes the text into the buffer (at most kMaxTextLength bytes and no
    // more than the buffer holds, without terminator) and returns the number
    // of bytes written. A derived reason may write a text of its own.
    virtual std::size_t WriteText(char* buffer, std::size_t size) const;

    int GetCode() const { return code_; }
    const std::string& GetText() const { return text_; }

private:
    int code_;
    std::string text_;
};

} // namespace WebInterface
