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

  CloseReason(int code, std::string text = std::string()) : m_code(code), m_text(std::move(text)) {}
  virtual ~CloseReason() {}

  // Writes the text into the buffer (at most kMaxTextLength bytes and no
  // more than the buffer holds, without terminator) and returns the number
  // of bytes written. A derived reason may write a text of its own.
  virtual std::size_t WriteText(char* buffer, std::size_t size) const;

  int GetCode() const { return m_code; }
  const std::string& GetText() const { return m_text; }

 private:
  int m_code;
  std::string m_text;
};

}  // namespace WebInterface
