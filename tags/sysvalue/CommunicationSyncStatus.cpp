#include "tags/sysvalue/CommunicationSyncStatus.h"

#include <stdexcept>

namespace Tag {
namespace SystemValue {
namespace detail {

CommunicationSyncStatus::CommunicationSyncStatus(std::uint8_t count) : count_(count), synced_(0)
{
    if (count > 8)
        throw std::logic_error("CommunicationSyncStatus: there is not enough space!");
}

void CommunicationSyncStatus::MarkSynced(std::uint8_t index)
{
    if (index < 8)
        synced_ = static_cast<std::uint8_t>(synced_ | (1u << index));
}

bool CommunicationSyncStatus::IsComplete() const
{
    const std::uint8_t all = static_cast<std::uint8_t>((1u << count_) - 1);
    return count_ == 0 || synced_ == all;
}

}  // namespace detail
}  // namespace SystemValue
}  // namespace Tag
