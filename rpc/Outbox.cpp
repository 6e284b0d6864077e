#include "rpc/Outbox.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace Q2Q {
namespace BAsio {
namespace detail {

bool Outbox::Take(FramePtr& block, const std::vector<Entry>*& entries)
{
    // Only the runner thread drops references to taken blocks, so a spare
    // held by nobody else stays free. Its buffer becomes the next batch's,
    // and its bytes stay as room already made: the next batch is written
    // over them without clearing them first.
    FramePtr fresh;
    for (FramePtr& spare : spares_) {
        if (spare && spare.use_count() == 1) {
            fresh.swap(spare);
            break;
        }
    }
    if (!fresh) {
        // Room for a batch like the last one, so that a burst does not grow
        // the buffer step by step.
        fresh = boost::make_shared<FrameBytes>();
        fresh->reserve(std::max(lastBatchBytes_, MinBlock));
    }
    taken_.clear();
    bool taken = false;
    {
        std::lock_guard<Q2Q::detail::BriefLock> guard(lock_);
        if (!entries_.empty()) {
            lastBatchBytes_ = std::min(used_, MaxKeptBlock);
            bytes_.resize(used_);
            fresh->swap(bytes_);
            used_ = 0;
            taken_.swap(entries_);
            handingOver_.store(true, std::memory_order_relaxed);
            taken = true;
        }
    }
    // The block goes back among the spares (into an empty place, else over
    // one still being sent, which its writers keep alive), unless it grew
    // too large to keep.
    if (fresh->capacity() <= MaxKeptBlock) {
        std::size_t place = 0;
        while (place + 1 < Spares && spares_[place])
            ++place;
        spares_[place] = fresh;
    }
    if (taken)
        block = fresh;
    entries = &taken_;
    return taken;
}

void Outbox::Grow(std::size_t needed)
{
    // Within the capacity nothing moves, and the new part is not cleared:
    // the frames are written over it.
    bytes_.resize(std::max(needed, std::max(MinBlock, 2 * bytes_.size())));
}

void Outbox::HandedOver()
{
    // The writers' queues, which took the frames under their own locks,
    // are seen by a sender that sees this.
    handingOver_.store(false, std::memory_order_release);
}

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
