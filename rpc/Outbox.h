// The frames that the threads of a process hand to a transport, gathered until
// the runner thread takes them: each frame is copied once, into a block shared
// by all frames of the batch, and one posted call serves the whole batch.
#pragma once

#include "rpc/SocketTypes.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace Q2Q {
namespace BAsio {
namespace detail {

class Outbox {
public:
    enum Target { ToAll, ToOne, ToAllBut };
    struct Entry {
        Target target;
        int connection;
        std::size_t offset;
        std::size_t size;
    };

    enum Outcome { Sent, AddedFirst, Added };

    // Any thread: when nothing waits here and no batch is being handed to
    // the writers, first lets sendNow try to send the frame at once (it
    // returns true when it did); otherwise appends a copy. AddedFirst: the
    // outbox was empty, so the caller has the runner thread take it. Frames
    // therefore never overtake the ones handed over before them.
    template <class SendNow>
    Outcome Add(Target target, int connection, const unsigned char* bytes, std::size_t count, SendNow&& sendNow)
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (entries_.empty() && !handingOver_ && sendNow())
            return Sent;
        return Append(target, connection, bytes, count);
    }
    // Runner thread: takes every frame added so far, in the order of Add.
    // The bytes of an entry are block[offset, offset + size); the entries
    // stay valid until the next Take. False when there was nothing to take.
    bool Take(FramePtr& block, const std::vector<Entry>*& entries);
    // Runner thread: the frames taken last are in their writers' queues.
    void HandedOver();

    // A block that grew beyond this is not kept for the next batch.
    static constexpr std::size_t MaxKeptBlock = 1024 * 1024;

private:
    Outcome Append(Target target, int connection, const unsigned char* bytes, std::size_t count);

    std::mutex lock_;
    FramePtr block_;
    std::vector<Entry> entries_;
    // Between Take and HandedOver the taken frames are in neither place.
    bool handingOver_ = false;
    // The bytes of the batch taken last (at most MaxKeptBlock).
    std::size_t lastBatchBytes_ = 0;
    // Runner thread only: the last block taken, reused once every writer has
    // sent its frames, and the entries taken last.
    FramePtr spare_;
    std::vector<Entry> taken_;
};

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
