// The frames that the threads of a process hand to a transport, gathered until
// the runner thread takes them: each frame is marshalled straight into one
// buffer shared by all frames of the batch, and one posted call serves the
// whole batch.
#pragma once

#include "rpc/BriefLock.h"
#include "rpc/SocketTypes.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

namespace Q2Q {
namespace BAsio {
namespace detail {

class Outbox {
public:
    enum Target { ToAll, ToOne, ToAllBut };
    // Frames that follow each other in the batch and go to the same place
    // share one entry: a burst of notifications is one piece for the writers.
    struct Entry {
        Target target;
        int connection;
        std::size_t offset;
        std::size_t size;
        std::size_t frames;
    };

    enum Outcome { Sent, AddedFirst, Added };

    // Any thread: writes a frame of at most size bytes into the batch
    // (fill(out, size) returns how many it wrote, or throws, and then nothing
    // is kept). When nothing waits here and no batch is being handed to the
    // writers, first lets sendNow(bytes, count) try to send the frame at once
    // (it returns true when it did); otherwise the frame stays. AddedFirst:
    // the outbox was empty, so the caller has the runner thread take it.
    // Frames therefore never overtake the ones handed over before them.
    template <class Fill, class SendNow>
    Outcome Add(Target target, int connection, std::size_t size, Fill&& fill, SendNow&& sendNow)
    {
        std::lock_guard<Q2Q::detail::BriefLock> guard(lock_);
        const std::size_t offset = used_;
        if (bytes_.size() - offset < size)
            Grow(offset + size);
        // A frame that throws leaves nothing behind: used_ has not moved.
        const std::size_t written = fill(bytes_.data() + offset, size);
        used_ = offset + written;
        if (entries_.empty()) {
            if (!handingOver_.load(std::memory_order_acquire) && sendNow(bytes_.data() + offset, written)) {
                used_ = offset;
                return Sent;
            }
            const Entry entry = {target, connection, offset, written, 1};
            entries_.push_back(entry);
            return AddedFirst;
        }
        Entry& last = entries_.back();
        if (last.target == target && last.connection == connection) {
            last.size += written;
            ++last.frames;
        } else {
            const Entry entry = {target, connection, offset, written, 1};
            entries_.push_back(entry);
        }
        return Added;
    }
    // The same for bytes marshalled already: they are copied.
    template <class SendNow>
    Outcome Add(Target target, int connection, const unsigned char* bytes, std::size_t count, SendNow&& sendNow)
    {
        return Add(
            target, connection, count,
            [bytes, count](unsigned char* out, std::size_t) {
                if (count > 0)
                    std::memcpy(out, bytes, count);
                return count;
            },
            sendNow);
    }
    // Runner thread: takes every frame added so far, in the order of Add.
    // The bytes of an entry are block[offset, offset + size); the entries
    // stay valid until the next Take. False when there was nothing to take.
    bool Take(FramePtr& block, const std::vector<Entry>*& entries);
    // Runner thread: the frames taken last are in their writers' queues.
    void HandedOver();

    // A buffer that grew beyond this is not kept for the next batch.
    static constexpr std::size_t MaxKeptBlock = 1024 * 1024;
    // The least room a new buffer starts with.
    static constexpr std::size_t MinBlock = 4096;

private:
    // Makes bytes_ hold at least needed bytes, at least doubling it, so that
    // a frame seldom pays for the buffer's growth.
    void Grow(std::size_t needed);

    // The senders' state lies on one cache line of its own (make the outbox
    // with new, which honours the alignment): a sender touches that line and
    // the buffer alone, and the runner thread writes the lines around it all
    // the time (reference counts of the blocks being sent), which would cost
    // every sender a cache miss per frame.
    alignas(64) Q2Q::detail::BriefLock lock_;
    // Between Take and HandedOver the taken frames are in neither place.
    // Read under the lock; cleared without it, since a sender that still
    // sees it set only queues its frame instead of sending it at once.
    std::atomic<bool> handingOver_{false};
    // The batch being gathered is bytes_[0, used_); the rest of bytes_ is
    // room already made.
    std::size_t used_ = 0;
    FrameBytes bytes_;
    std::vector<Entry> entries_;
    // Runner thread only: the bytes of the batch taken last (at most
    // MaxKeptBlock), blocks taken before, whose buffers serve again once
    // every writer has sent their frames (a socket that is full holds a few),
    // and the entries taken last.
    alignas(64) std::size_t lastBatchBytes_ = 0;
    static constexpr std::size_t Spares = 4;
    FramePtr spares_[Spares];
    std::vector<Entry> taken_;
};

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
