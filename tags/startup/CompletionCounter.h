#pragma once
// Counts the completions of asynchronous requests that a thread waits for.
// Only accepted requests are waited for; a refused one counts as failed at
// once. The wait is bounded, and completions arriving after the waiter gave
// up touch only this shared object.

#include <boost/function.hpp>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace Tag {

class CompletionCounter : public std::enable_shared_from_this<CompletionCounter> {
public:
    static std::shared_ptr<CompletionCounter> Make() { return std::shared_ptr<CompletionCounter>(new CompletionCounter); }

    // The completion of one accepted request.
    boost::function<void(bool)> Notifier()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++expected_;
        }
        std::shared_ptr<CompletionCounter> self = shared_from_this();
        return [self](bool ok) { self->Done(ok); };
    }
    // A request that was not accepted: no completion will come.
    void Refused()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --expected_;
        failed_ = true;
    }
    // Ends the wait at once (shutdown).
    void Cancel()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
        wake_.notify_all();
    }
    // True when every accepted request completed successfully, nothing was
    // refused and the wait was neither cancelled nor timed out.
    bool WaitAll(unsigned timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const bool inTime = wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                           [this] { return cancelled_ || arrived_ >= expected_; });
        return inTime && !cancelled_ && !failed_ && succeeded_ == expected_;
    }
    bool IsCancelled() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return cancelled_;
    }

private:
    CompletionCounter() = default;
    void Done(bool ok)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++arrived_;
        if (ok) {
            ++succeeded_;
        }
        wake_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    int expected_ = 0;
    int arrived_ = 0;
    int succeeded_ = 0;
    bool failed_ = false;
    bool cancelled_ = false;
};

}  // namespace Tag
