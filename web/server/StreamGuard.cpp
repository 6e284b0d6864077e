#include "web/server/StreamGuard.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace WebInterface {

namespace {

bool SameName(const char* name, std::size_t length, const char* wanted) {
  const std::size_t size = std::strlen(wanted);
  if (length != size) return false;
  for (std::size_t i = 0; i < size; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != wanted[i]) return false;
  return true;
}

bool Contains(const char* text, std::size_t length, const char* wanted) {
  const std::size_t size = std::strlen(wanted);
  for (std::size_t start = 0; start + size <= length; ++start) {
    std::size_t i = 0;
    while (i < size && std::tolower(static_cast<unsigned char>(text[start + i])) == wanted[i]) ++i;
    if (i == size) return true;
  }
  return false;
}

}  // namespace

std::size_t StreamGuard::Feed(const std::uint8_t* data, std::size_t size) {
  std::size_t i = 0;
  while (i < size) {
    switch (m_state) {
      case State::kFault: return 0;
      case State::kIdle: return size;
      case State::kBody:
      case State::kPayload: {
        const std::size_t skip = std::size_t(std::min<std::uint64_t>(m_left, size - i));
        i += skip;
        m_left -= skip;
        if (m_left == 0) m_state = m_state == State::kBody ? State::kHead : State::kFrameHeader;
        break;
      }
      case State::kHead: {
        const char c = char(data[i]);
        ++m_headBytes;
        const bool field = c == '\n' && m_lineLength > 0 && m_headHasLine;
        if (m_headBytes > m_maxHead || (field && ++m_fields > m_maxFields)) {
          m_state = State::kFault;
          m_verdict = Verdict::kHeadTooLarge;
          return i + 1 >= m_headBytes ? i + 1 - m_headBytes : 0;
        }
        ++i;
        if (c == '\n') {
          if (m_lineLength == 0) {
            if (m_headHasLine) EndHead();
          } else {
            if (field) TakeLine();
            m_headHasLine = true;
          }
          m_lineLength = 0;
        } else if (c != '\r') {
          if (m_lineLength < sizeof m_line) m_line[m_lineLength] = c;
          ++m_lineLength;
        }
        break;
      }
      case State::kFrameHeader:
        if (!TakeFrameByte(data[i])) {
          m_state = State::kFault;
          m_verdict = Verdict::kProtocolError;
          return i + 1 >= m_frameBytes ? i + 1 - m_frameBytes : 0;
        }
        ++i;
        break;
    }
  }
  return m_state == State::kFault ? 0 : size;
}

void StreamGuard::TakeLine() {
  const std::size_t kept = std::min(m_lineLength, sizeof m_line);
  const char* colon = static_cast<const char*>(std::memchr(m_line, ':', kept));
  if (!colon) return;
  const std::size_t nameLength = std::size_t(colon - m_line);
  const bool whole = m_lineLength <= sizeof m_line;
  const char* value = colon + 1;
  std::size_t valueLength = kept - nameLength - 1;
  while (valueLength && (*value == ' ' || *value == '\t')) ++value, --valueLength;
  while (valueLength && (value[valueLength - 1] == ' ' || value[valueLength - 1] == '\t')) --valueLength;
  if (SameName(m_line, nameLength, "content-length")) {
    std::uint64_t length = 0;
    bool good = whole && valueLength > 0 && valueLength <= 18;
    for (std::size_t k = 0; good && k < valueLength; ++k) {
      if (!std::isdigit(static_cast<unsigned char>(value[k])))
        good = false;
      else
        length = length * 10 + std::uint64_t(value[k] - '0');
    }
    if (!good || (m_hasLength && length != m_length)) m_unreadable = true;
    m_hasLength = true;
    m_length = length;
  } else if (SameName(m_line, nameLength, "transfer-encoding")) {
    m_unreadable = true;
  } else if (SameName(m_line, nameLength, "upgrade")) {
    m_anyUpgrade = true;
    if (!whole) m_unreadable = true;
    if (Contains(value, valueLength, "websocket")) m_upgrade = true;
  } else if (SameName(m_line, nameLength, "connection")) {
    if (!whole) m_unreadable = true;
    if (Contains(value, valueLength, "upgrade")) m_connectionUpgrade = true;
  }
}

void StreamGuard::EndHead() {
  ++m_heads;
  if (m_unreadable || (m_anyUpgrade && !(m_upgrade && m_connectionUpgrade)) ||
      (m_upgrade && m_hasLength && m_length > 0)) {
    m_state = State::kIdle;
  } else if (m_upgrade) {
    m_state = State::kFrameHeader;
  } else if (m_hasLength && m_length > 0) {
    m_state = State::kBody;
    m_left = m_length;
  }
  m_headBytes = 0;
  m_fields = 0;
  m_headHasLine = false;
  m_lineLength = 0;
  m_upgrade = m_anyUpgrade = m_connectionUpgrade = m_hasLength = false;
  m_length = 0;
}

bool StreamGuard::TakeFrameByte(std::uint8_t byte) {
  m_frame[m_frameBytes++] = byte;
  if (m_frameBytes == 2) {
    const bool control = (m_frame[0] & 0x08) != 0;
    const bool masked = (m_frame[1] & 0x80) != 0;
    const unsigned length = m_frame[1] & 0x7f;
    // A server must close on an unmasked client frame; a control frame
    // holds 125 bytes at most.
    if (!masked || (control && length > 125)) return false;
    m_frameHeaderSize = 2 + (length == 126 ? 2 : length == 127 ? 8 : 0) + 4;
  }
  if (m_frameBytes < 2 || m_frameBytes < m_frameHeaderSize) return true;
  const unsigned short7 = m_frame[1] & 0x7f;
  std::uint64_t length = short7;
  if (short7 >= 126) {
    const std::size_t bytes = short7 == 126 ? 2 : 8;
    length = 0;
    for (std::size_t k = 0; k < bytes; ++k) length = (length << 8) | m_frame[2 + k];
  }
  m_frameBytes = 0;
  m_frameHeaderSize = 2;
  m_left = length;
  if (m_left > 0) m_state = State::kPayload;
  return true;
}

}  // namespace WebInterface
