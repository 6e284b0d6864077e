/*
 * Keeps one bit per communication and compares the bits with a mask built from the count.
 */
#include "tags/sysvalue/CommunicationSyncStatus.h"

#include <stdexcept>

namespace Tag {
namespace SystemValue {
namespace detail {

CommunicationSyncStatus::CommunicationSyncStatus(std::uint8_t count) : m_count(count), m_synced(0) {
  if (count > 8) throw std::logic_error("CommunicationSyncStatus: there is not enough space!");
}

void CommunicationSyncStatus::MarkSynced(std::uint8_t index) {
  if (index < 8) m_synced = static_cast<std::uint8_t>(m_synced | (1u << index));
}

bool CommunicationSyncStatus::IsComplete() const {
  // The shift is done in unsigned int, so a count of 8 gives 256 - 1 = 255; a count of 3 gives 7.
  const std::uint8_t all = static_cast<std::uint8_t>((1u << m_count) - 1);
  return m_count == 0 || m_synced == all;
}

}  // namespace detail
}  // namespace SystemValue
}  // namespace Tag
