#pragma once
// Which communications have finished their start-up synchronisation (at
// most eight per project).

#include <cstdint>

namespace Tag {
namespace SystemValue {
namespace detail {

class CommunicationSyncStatus {
 public:
  // Throws std::logic_error for more than eight communications.
  explicit CommunicationSyncStatus(std::uint8_t count);

  // An index of 8 or more changes nothing.
  void MarkSynced(std::uint8_t index);
  bool IsComplete() const;

 private:
  std::uint8_t m_count;
  std::uint8_t m_synced;
};

}  // namespace detail
}  // namespace SystemValue
}  // namespace Tag
