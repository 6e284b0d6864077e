#include "rpc/Outbox.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace Q2Q {
namespace BAsio {
namespace detail {

Outbox::Outcome Outbox::Append(Target target, int connection, const unsigned char* bytes, std::size_t count)
{
    const bool wasEmpty = entries_.empty();
    if (!block_) {
        // Room for a batch like the last one, so that a burst does not grow
        // the block step by step.
        block_ = boost::make_shared<std::vector<unsigned char> >();
        block_->reserve(lastBatchBytes_);
    }
    const std::size_t offset = block_->size();
    block_->insert(block_->end(), bytes, bytes + count);
    const Entry entry = {target, connection, offset, count};
    entries_.push_back(entry);
    return wasEmpty ? AddedFirst : Added;
}

bool Outbox::Take(FramePtr& block, const std::vector<Entry>*& entries)
{
    // Only the runner thread drops references to taken blocks, so a spare
    // held by nobody else stays free.
    FramePtr fresh;
    if (spare_ && spare_.use_count() == 1 && spare_->capacity() <= MaxKeptBlock) {
        fresh.swap(spare_);
        fresh->clear();
    }
    taken_.clear();
    bool taken = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!entries_.empty()) {
            lastBatchBytes_ = std::min(block_->size(), MaxKeptBlock);
            block = block_;
            block_ = fresh;
            taken_.swap(entries_);
            handingOver_ = true;
            taken = true;
        }
    }
    spare_ = taken ? block : fresh;
    entries = &taken_;
    return taken;
}

void Outbox::HandedOver()
{
    std::lock_guard<std::mutex> guard(lock_);
    handingOver_ = false;
}

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
