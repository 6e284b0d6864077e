#include "tags/rpc/UserLogger.h"

namespace Tag {
namespace Rpc {

void UserLogger::Log(std::uint8_t kind, const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (mode_ == 1) {
            collected_.push_back(Record{kind, text});
            return;
        }
    }
    if (sink_)
        sink_(kind, text);
}

void UserLogger::SetCollectMode(std::uint32_t mode)
{
    std::lock_guard<std::mutex> lock(lock_);
    mode_ = mode;
}

std::size_t UserLogger::GetCollectedCount() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return collected_.size();
}

UserLogger::Record UserLogger::GetCollected(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(lock_);
    return index < collected_.size() ? collected_[index] : Record();
}

void UserLogger::ClearCollected()
{
    std::lock_guard<std::mutex> lock(lock_);
    collected_.clear();
}

}  // namespace Rpc
}  // namespace Tag
