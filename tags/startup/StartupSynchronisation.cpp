#include "tags/startup/StartupSynchronisation.h"

#include "tags/startup/CompletionCounter.h"
#include "tags/startup/SlaveSyncer.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

#include <algorithm>
#include <stdexcept>

namespace KPN {
namespace DeSer {
namespace Tag {
namespace detail {

struct StartupSynchronisation::Shared {
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool finished = false;
    unsigned passes = 0;
    // The wait in progress, cancelled by Stop.
    std::shared_ptr<::Tag::CompletionCounter> current;
};

StartupSynchronisation::StartupSynchronisation(std::vector<ReadOnceEntry> reads,
                                               ::Tag::CommunicationAccess::SyncSlot* slots,
                                               std::function<void(unsigned)> markSynced, Timing timing)
    : reads_(std::move(reads)),
      slavesDone_(reads_.size(), false),
      flagged_(reads_.size(), false),
      slots_(slots),
      markSynced_(std::move(markSynced)),
      timing_(timing),
      shared_(std::make_shared<Shared>())
{
}

StartupSynchronisation::StartupSynchronisation(std::vector<ReadOnceEntry> reads,
                                               ::Tag::CommunicationAccess::SyncSlot* slots,
                                               std::function<void(unsigned)> markSynced)
    : StartupSynchronisation(std::move(reads), slots, std::move(markSynced), Timing())
{
}

StartupSynchronisation::~StartupSynchronisation()
{
    Stop();
}

void StartupSynchronisation::Start()
{
    thread_ = std::thread([this] { Run(); });
}

void StartupSynchronisation::Stop()
{
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stop = true;
        if (shared_->current) {
            shared_->current->Cancel();
        }
        shared_->wake.notify_all();
    }
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

bool StartupSynchronisation::IsFinished() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->finished;
}

unsigned StartupSynchronisation::GetPassCount() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->passes;
}

bool StartupSynchronisation::Stopping() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->stop;
}

void StartupSynchronisation::Run()
{
    // Nothing may leave this thread: a failure ends the synchronisation.
    try {
        unsigned interval = 0;
        bool done = Pass();
        while (!done) {
            interval = interval == 0 ? timing_.firstRetryMs : std::min(interval * 10, timing_.maxRetryMs);
            std::unique_lock<std::mutex> lock(shared_->mutex);
            if (shared_->wake.wait_for(lock, std::chrono::milliseconds(interval), [this] { return shared_->stop; })) {
                break;
            }
            lock.unlock();
            done = Pass();
        }
    } catch (const std::exception& e) {
        KPN_LOG(kq::Logger::Log::Error, "tag") << "start-up synchronisation ended: " << e.what() << "\n";
    } catch (...) {
        KPN_LOG(kq::Logger::Log::Error, "tag") << "start-up synchronisation ended\n";
    }
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->finished = true;
}

bool StartupSynchronisation::Pass()
{
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        ++shared_->passes;
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < reads_.size(); ++i) {
        if (Stopping()) {
            continue;
        }
        const bool read = reads_[i].done || Read(reads_[i]);
        if (!read) {
            continue;
        }
        if (!slavesDone_[i]) {
            slavesDone_[i] = SyncSlaves(static_cast<unsigned>(i));
        }
        if (!slavesDone_[i]) {
            continue;
        }
        ++count;
        if (!flagged_[i] && !Stopping()) {
            flagged_[i] = true;
            if (markSynced_) {
                markSynced_(static_cast<unsigned>(i));
            }
        }
    }
    return count == reads_.size();
}

bool StartupSynchronisation::Read(ReadOnceEntry& entry)
{
    const kq::CommunicationProxy proxy = entry.proxy.Lock();
    if (!proxy || entry.tags.empty() || !proxy.isCommunicationEnabled()) {
        entry.done = true;
        return true;
    }
    std::size_t cursor = 0;
    while (cursor < entry.tags.size()) {
        if (Stopping()) {
            return false;
        }
        const std::size_t end = std::min(entry.tags.size(), cursor + ChunkSize);
        const kq::Core::DataList chunk(entry.tags.begin() + cursor, entry.tags.begin() + end);
        if (ReadChunk(entry.proxy, chunk)) {
            entry.tags.erase(entry.tags.begin() + cursor, entry.tags.begin() + end);
            // A chunk that failed earlier in this pass is tried once more.
            cursor = 0;
        } else {
            cursor = end;
        }
    }
    entry.done = entry.tags.empty();
    return entry.done;
}

bool StartupSynchronisation::ReadChunk(const kq::CommunicationProxyWeak& proxy, const kq::Core::DataList& chunk)
{
    auto counter = ::Tag::CompletionCounter::Make();
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (shared_->stop) {
            return false;
        }
        shared_->current = counter;
    }
    auto notifier = counter->Notifier();
    std::weak_ptr<Shared> shared = shared_;
    // The communication is called from the GUI thread only.
    KPN::Utility::WorkQueue::Instance().Post([proxy, chunk, counter, notifier, shared]() {
        const kq::CommunicationProxy communication = proxy.Lock();
        if (!communication) {
            // The communication vanished: the whole synchronisation ends.
            if (auto s = shared.lock()) {
                std::lock_guard<std::mutex> lock(s->mutex);
                s->stop = true;
                s->wake.notify_all();
            }
            counter->Cancel();
            return;
        }
        if (!communication.PriorityReadAsync(chunk, notifier)) {
            notifier(false);
        }
    });
    const bool ok = counter->WaitAll(timing_.completionTimeoutMs);
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->current.reset();
    return ok && !shared_->stop;
}

bool StartupSynchronisation::SyncSlaves(unsigned index)
{
    if (Stopping()) {
        return false;
    }
    if (slots_ == nullptr || index >= ::Tag::CommunicationAccess::SyncSlotCount) {
        // Slaves are only distributed to the eight slots.
        return true;
    }
    auto counter = ::Tag::CompletionCounter::Make();
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->current = counter;
    }
    ::Tag::StartSlaveSync(slots_, static_cast<std::uint8_t>(index), counter->Notifier());
    const bool ok = counter->WaitAll(timing_.completionTimeoutMs);
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->current.reset();
    return ok && !shared_->stop;
}

}  // namespace detail
}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
