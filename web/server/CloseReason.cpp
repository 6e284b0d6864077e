/*
 * Copies the stored close text out as raw bytes, cut to the smallest of three limits; a null
 * buffer yields zero.
 */
#include "web/server/CloseReason.h"

#include <algorithm>
#include <cstring>

namespace WebInterface {

std::size_t CloseReason::WriteText(char* buffer, std::size_t size) const {
  if (!buffer) return 0;
  const std::size_t length = std::min(std::min(m_text.size(), kMaxTextLength), size);
  std::memcpy(buffer, m_text.data(), length);
  return length;
}

}  // namespace WebInterface
