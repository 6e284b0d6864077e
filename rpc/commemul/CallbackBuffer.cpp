#include "rpc/commemul/CallbackBuffer.h"

#include "rpc/commemul/Protocol.h"

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

CallbackBuffer::CallbackBuffer() : nextId_(0) { entries_.reserve(100); }

uint16_t CallbackBuffer::Register(const boost::function<void(bool)>& function)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const uint16_t id = nextId_;
    entries_.push_back(Entry{id, function});
    ++nextId_;
    if (nextId_ == NoCallback)
        nextId_ = 0;
    return id;
}

bool CallbackBuffer::Call(uint16_t id, bool value)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (id == NoCallback)
        return false;
    for (std::vector<Entry>::iterator it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->id != id)
            continue;
        boost::function<void(bool)> function = it->function;
        entries_.erase(it);
        // An empty function is dropped with its entry instead of throwing on
        // the runner thread.
        if (function)
            function(value);
        return true;
    }
    return false;
}

void CallbackBuffer::CallAll(bool value)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::vector<Entry> entries = entries_;
    for (const Entry& entry : entries)
        if (entry.function)
            entry.function(value);
}

std::size_t CallbackBuffer::Size()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return entries_.size();
}

} // namespace detail
} // namespace Rpc
} // namespace CommEmulQ2Q
