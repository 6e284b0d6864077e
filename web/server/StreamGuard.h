// Follows the bytes a client sends on one connection of the web port, as
// they are read and before the web library parses them: HTTP/1.1 request
// heads (their size and count of lines against limits, bodies of a known length skipped) and,
// after an upgrade, WebSocket frames (which a client must mask, and whose
// control frames carry at most 125 bytes). It tells where the first bytes
// the library must not get begin and why; what it cannot follow (a chunked
// body, an unreadable length) it leaves alone from there on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace WebInterface {

class StreamGuard {
 public:
  enum class Verdict {
    kNone,
    kHeadTooLarge,   // a request head over a limit: answered 431
    kProtocolError,  // a frame the WebSocket protocol forbids: closed 1002
  };

  // A head may hold maxHead bytes and maxFields header lines.
  StreamGuard(std::size_t maxHead, std::size_t maxFields) : m_maxHead(maxHead), m_maxFields(maxFields) {}

  // Takes the next bytes read from the connection and returns how many of
  // them may be handed on: all of them, or once a fault is found, those
  // before the request head or frame that holds it (none of them when that
  // began in an earlier read). After a fault every further byte is held.
  std::size_t Feed(const std::uint8_t* data, std::size_t size);

  Verdict GetVerdict() const { return m_verdict; }
  // False once the stream is left alone (nothing of it is checked any more).
  bool IsFollowing() const { return m_state != State::kIdle; }
  // The request heads passed on whole so far.
  std::size_t HeadsPassed() const { return m_heads; }

 private:
  enum class State { kHead, kBody, kFrameHeader, kPayload, kIdle, kFault };
  // What a header line of interest says, from its first bytes.
  void TakeLine();
  void EndHead();
  bool TakeFrameByte(std::uint8_t byte);

  std::size_t m_maxHead;
  std::size_t m_maxFields;
  State m_state = State::kHead;
  Verdict m_verdict = Verdict::kNone;

  // The head under way.
  std::size_t m_heads = 0;
  std::size_t m_headBytes = 0;
  std::size_t m_fields = 0;
  bool m_headHasLine = false;    // a line with content so far (a request line)
  char m_line[80];               // the first bytes of the current line
  std::size_t m_lineLength = 0;  // of the whole line, without its CR
  bool m_upgrade = false;        // "upgrade: websocket"
  bool m_anyUpgrade = false;     // an upgrade header at all
  bool m_connectionUpgrade = false;
  bool m_unreadable = false;  // a length or coding it cannot follow
  bool m_hasLength = false;
  std::uint64_t m_length = 0;
  std::uint64_t m_left = 0;  // body or payload bytes still to skip

  // The frame header under way.
  std::uint8_t m_frame[14];
  std::size_t m_frameBytes = 0;
  std::size_t m_frameHeaderSize = 2;
};

}  // namespace WebInterface
