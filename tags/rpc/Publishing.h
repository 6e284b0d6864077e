#pragma once
// Shared tags (value flag 0x20) keep equal values in the serving runtime and
// its web processes: their changes are collected per burst and published
// from the GUI thread.
#include "tags/rpc/ValueChangeObserver.h"
#include "tags/rpc/WebClient.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "utility/WorkQueue.h"

class Value;

namespace Tag {
namespace Rpc {

class Server;

constexpr std::uint8_t SharedFlag = 0x20;

bool IsShared(const Value* value);

// The shared values of the process-wide tag value store, in store order.
std::vector<Value*> SharedValues();

class PublisherDaemon {
public:
    explicit PublisherDaemon(const boost::shared_ptr<Server>& server) : server_(server) {}
    std::uint32_t GetThreadId() const;
    void Publish(const std::vector<const DataModel::DataAbs*>& data);
    // The serving side stores every value it is sent: nothing to read again.
    void Resync(const std::vector<const DataModel::DataAbs*>&) {}

private:
    boost::shared_ptr<Server> server_;
};

class WorkQueuePoster : public WebClient::AsyncQueueAbs {
public:
    explicit WorkQueuePoster(KPN::Utility::WorkQueueInterface& queue) : queue_(queue) {}
    void Post(const boost::function<void()>& job) override;

private:
    KPN::Utility::WorkQueueInterface& queue_;
};

class PublisherKVB {
public:
    PublisherKVB(const boost::shared_ptr<WebClient>& client, KPN::Utility::WorkQueueInterface& queue)
        : client_(client), poster_(queue)
    {
    }
    std::uint32_t GetThreadId() const { return client_->GetThreadId(); }
    void Publish(const std::vector<const DataModel::DataAbs*>& data) { client_->PublishAsync(data, poster_); }
    void Resync(const std::vector<const DataModel::DataAbs*>& data) { client_->ResyncAsync(data, poster_); }

private:
    boost::shared_ptr<WebClient> client_;
    WorkQueuePoster poster_;
};

// Collects changes (per burst while batching) and posts one publish job per
// list; nothing is encoded or sent on the notifying thread. A request to
// read values again travels the same way, so that it follows the publishes
// of the changes made before it.
template <class Publisher>
class PublishingModel : public ValueChangeModelAbs {
public:
    PublishingModel(const boost::shared_ptr<Publisher>& publisher, KPN::Utility::WorkQueueInterface& queue)
        : publisher_(publisher), queue_(queue)
    {
    }

    std::uint32_t GetThreadId() const override { return publisher_->GetThreadId(); }

    void Notify(DataModel::DataAbs* data) override
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (batching_)
            pending_.push_back(data);
        else
            Publish({data});
    }
    void BeginUpdate() override
    {
        std::lock_guard<std::mutex> lock(lock_);
        batching_ = true;
    }
    void EndUpdate() override
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (batching_ && !pending_.empty()) {
            Publish(pending_);
            pending_.clear();
        }
        if (batching_ && !pendingResyncs_.empty()) {
            PostResync(pendingResyncs_);
            pendingResyncs_.clear();
        }
        batching_ = false;
    }
    void Resync(DataModel::DataAbs* data) override
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (batching_)
            pendingResyncs_.push_back(data);
        else
            PostResync({data});
    }
    void TakeOver(const std::vector<const DataModel::DataAbs*>& data) override
    {
        std::lock_guard<std::mutex> lock(lock_);
        for (const DataModel::DataAbs* d : data)
            pending_.erase(std::remove(pending_.begin(), pending_.end(), d), pending_.end());
        queued_->TakeOver(data);
    }

private:
    // The changes whose publish jobs are posted and have not run yet; the
    // jobs leave out those a write has sent since. Shared with the jobs,
    // which may run after the model was replaced.
    class Queued {
    public:
        void Add(const std::vector<const DataModel::DataAbs*>& list)
        {
            std::lock_guard<std::mutex> lock(lock_);
            for (const DataModel::DataAbs* d : list)
                ++posted_[d];
        }
        void TakeOver(const std::vector<const DataModel::DataAbs*>& list)
        {
            std::lock_guard<std::mutex> lock(lock_);
            for (const DataModel::DataAbs* d : list) {
                const auto found = posted_.find(d);
                if (found != posted_.end())
                    sent_[d] = found->second;
            }
        }
        // The entries of a job that runs now and still have to go out.
        std::vector<const DataModel::DataAbs*> Run(const std::vector<const DataModel::DataAbs*>& list)
        {
            std::lock_guard<std::mutex> lock(lock_);
            std::vector<const DataModel::DataAbs*> left;
            left.reserve(list.size());
            for (const DataModel::DataAbs* d : list) {
                if (--posted_[d] == 0)
                    posted_.erase(d);
                const auto sent = sent_.find(d);
                if (sent == sent_.end()) {
                    left.push_back(d);
                    continue;
                }
                if (--sent->second == 0)
                    sent_.erase(sent);
            }
            return left;
        }

    private:
        std::mutex lock_;
        std::map<const DataModel::DataAbs*, unsigned> posted_;
        std::map<const DataModel::DataAbs*, unsigned> sent_;
    };

    void Publish(const std::vector<const DataModel::DataAbs*>& list)
    {
        const boost::weak_ptr<Publisher> weak(publisher_);
        const std::shared_ptr<Queued> queued = queued_;
        queued->Add(list);
        PostJob([weak, list, queued] {
            const std::vector<const DataModel::DataAbs*> left = queued->Run(list);
            if (left.empty())
                return;
            if (const boost::shared_ptr<Publisher> publisher = weak.lock())
                publisher->Publish(left);
        });
    }
    void PostResync(const std::vector<const DataModel::DataAbs*>& list)
    {
        const boost::weak_ptr<Publisher> weak(publisher_);
        PostJob([weak, list] {
            if (const boost::shared_ptr<Publisher> publisher = weak.lock())
                publisher->Resync(list);
        });
    }
    void PostJob(const boost::function<void()>& job) { queue_.Post(job); }

    std::mutex lock_;
    boost::shared_ptr<Publisher> publisher_;
    bool batching_ = false;
    std::vector<const DataModel::DataAbs*> pending_;
    std::vector<const DataModel::DataAbs*> pendingResyncs_;
    std::shared_ptr<Queued> queued_ = std::make_shared<Queued>();
    KPN::Utility::WorkQueueInterface& queue_;
};

// The serving side: observe the shared tags, publish through the server,
// start the transport.
void SetUpPublishingDaemon(const std::vector<Value*>& values, const boost::shared_ptr<Server>& server,
                           const boost::shared_ptr<ValueChangeObserver>& observer);
// A web process: start the transport, read the shared tags' current values
// (ShutDownError "sync tags from daemon failed" when that fails), then
// observe and publish them through the client; a value the serving side
// sent while this process was writing the tag is read again through the
// client once the tag is free (the process-wide deferred-value handler;
// TearDownPublishingKVB removes it).
void SetUpPublishingKVB(const std::vector<Value*>& values, const boost::shared_ptr<WebClient>& client,
                        const boost::shared_ptr<ValueChangeObserver>& observer);
void TearDownPublishingKVB();

}  // namespace Rpc
}  // namespace Tag
