#include "rpc/Outbox.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace Q2Q {
namespace BAsio {
namespace detail {

// Nothing waits when the run has no frames: entries are only kept before a run.
Outbox::Added Outbox::Begin(Target target, int connection, std::size_t offset, std::size_t written, bool here)
{
    const Entry entry = {target, connection, offset, written, 1};
    if (run_.frames != 0) {
        entries_.push_back(run_);
        run_ = entry;
        return Queued;
    }
    if (handingOver_) {
        // The runner thread looks again once the frames it took are handed
        // over, and takes this one then.
        run_ = entry;
        return Queued;
    }
    if (!here && drain_->SendNow(target, connection, data_ + offset, written)) {
        used_ = offset;
        return Sent;
    }
    run_ = entry;
    return First;
}

FramePtr Outbox::FreshBlock()
{
    // Only the runner thread drops references to taken blocks, so a spare
    // held by nobody else stays free. Its buffer becomes the next batch's,
    // and its bytes stay as room already made: the next batch is written
    // over them without clearing them first.
    FramePtr fresh;
    for (FramePtr& spare : spares_) {
        if (spare && spare.use_count() == 1) {
            fresh.swap(spare);
            return fresh;
        }
    }
    // Room for a batch like the last one, so that a burst does not grow the
    // buffer step by step.
    fresh = boost::make_shared<FrameBytes>();
    fresh->reserve(std::max(lastBatchBytes_, MinBlock));
    return fresh;
}

bool Outbox::TakeLocked(FramePtr& fresh)
{
    if (run_.frames == 0)
        return false;
    entries_.push_back(run_);
    run_.frames = 0;
    lastBatchBytes_ = std::min(used_, MaxKeptBlock);
    bytes_.resize(used_);
    fresh->swap(bytes_);
    data_ = bytes_.data();
    room_ = bytes_.size();
    used_ = 0;
    taken_.swap(entries_);
    handingOver_ = true;
    return true;
}

void Outbox::Finish(const FramePtr& fresh, FramePtr& block, const std::vector<Entry>*& entries)
{
    // The block goes back among the spares (into an empty place, else over
    // one still being sent, which its writers keep alive), unless it grew
    // too large to keep.
    if (fresh->capacity() <= MaxKeptBlock) {
        std::size_t place = 0;
        while (place + 1 < Spares && spares_[place])
            ++place;
        spares_[place] = fresh;
    }
    handing_ = true;
    block = fresh;
    entries = &taken_;
}

bool Outbox::Take(FramePtr& block, const std::vector<Entry>*& entries)
{
    if (handing_)
        return false;
    if (!ready_)
        ready_ = FreshBlock();
    taken_.clear();
    bool taken;
    {
        std::lock_guard<Q2Q::detail::BriefLock> guard(lock_);
        taken = TakeLocked(ready_);
    }
    if (!taken)
        return false;
    FramePtr fresh;
    fresh.swap(ready_);
    Finish(fresh, block, entries);
    return true;
}

Outbox::AfterHandOver Outbox::HandedOver(bool goOn, FramePtr& block, const std::vector<Entry>*& entries)
{
    // Readied before the lock, in case the frames added meanwhile are taken
    // at once; kept for the next batch when they are not.
    if (goOn && !ready_)
        ready_ = FreshBlock();
    taken_.clear();
    block.reset();
    handing_ = false;
    AfterHandOver after;
    {
        // The writers' queues, which took the frames under their own locks,
        // are seen by a sender that sees the hand-over ended.
        std::lock_guard<Q2Q::detail::BriefLock> guard(lock_);
        if (run_.frames == 0) {
            handingOver_ = false;
            after = Done;
        } else if (!goOn) {
            handingOver_ = false;
            after = Waiting;
        } else {
            // Senders go on adding behind the frames taken now.
            TakeLocked(ready_);
            after = TakeAgain;
        }
    }
    if (after == TakeAgain) {
        FramePtr fresh;
        fresh.swap(ready_);
        Finish(fresh, block, entries);
    }
    return after;
}

void Outbox::Grow(std::size_t needed)
{
    // Within the capacity nothing moves, and the new part is not cleared:
    // the frames are written over it.
    bytes_.resize(std::max(needed, std::max(MinBlock, 2 * bytes_.size())));
    data_ = bytes_.data();
    room_ = bytes_.size();
}

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
