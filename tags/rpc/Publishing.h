#pragma once
// Shared tags (value flag `SharedFlag`) keep equal values in the serving
// runtime and its web processes: their changes are collected per burst and
// published from the GUI thread.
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
  explicit PublisherDaemon(const boost::shared_ptr<Server>& server) : m_server(server) {}
  std::uint32_t GetThreadId() const;
  void Publish(const std::vector<const DataModel::DataAbs*>& data);
  // The serving side stores every value it is sent: nothing to read again.
  void Resync(const std::vector<const DataModel::DataAbs*>&) {}

 private:
  boost::shared_ptr<Server> m_server;
};

class WorkQueuePoster : public WebClient::AsyncQueueAbs {
 public:
  explicit WorkQueuePoster(KPN::Utility::WorkQueueInterface& queue) : m_queue(queue) {}
  void Post(const boost::function<void()>& job) override;

 private:
  KPN::Utility::WorkQueueInterface& m_queue;
};

class PublisherKVB {
 public:
  PublisherKVB(const boost::shared_ptr<WebClient>& client, KPN::Utility::WorkQueueInterface& queue)
      : m_client(client), m_poster(queue) {}
  std::uint32_t GetThreadId() const { return m_client->GetThreadId(); }
  void Publish(const std::vector<const DataModel::DataAbs*>& data) { m_client->PublishAsync(data, m_poster); }
  void Resync(const std::vector<const DataModel::DataAbs*>& data) { m_client->ResyncAsync(data, m_poster); }

 private:
  boost::shared_ptr<WebClient> m_client;
  WorkQueuePoster m_poster;
};

// Collects changes (per burst while batching) and posts one publish job per
// list; nothing is encoded or sent on the notifying thread. A request to
// read values again travels the same way, so that it follows the publishes
// of the changes made before it.
template <class Publisher>
class PublishingModel : public ValueChangeModelAbs {
 public:
  PublishingModel(const boost::shared_ptr<Publisher>& publisher, KPN::Utility::WorkQueueInterface& queue)
      : m_publisher(publisher), m_queue(queue) {}

  std::uint32_t GetThreadId() const override { return m_publisher->GetThreadId(); }

  void Notify(DataModel::DataAbs* data) override {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_batching)
      m_pending.push_back(data);
    else
      Publish({data});
  }
  void BeginUpdate() override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_batching = true;
  }
  void EndUpdate() override {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_batching && !m_pending.empty()) {
      Publish(m_pending);
      m_pending.clear();
    }
    if (m_batching && !m_pendingResyncs.empty()) {
      PostResync(m_pendingResyncs);
      m_pendingResyncs.clear();
    }
    m_batching = false;
  }
  void Resync(DataModel::DataAbs* data) override {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_batching)
      m_pendingResyncs.push_back(data);
    else
      PostResync({data});
  }
  void TakeOver(const std::vector<const DataModel::DataAbs*>& data) override {
    std::lock_guard<std::mutex> lock(m_lock);
    for (const DataModel::DataAbs* d : data)
      m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), d), m_pending.end());
    m_queued->TakeOver(data);
  }

 private:
  // The changes whose publish jobs are posted and have not run yet; the
  // jobs leave out those a write has sent since. Shared with the jobs,
  // which may run after the model was replaced.
  class Queued {
   public:
    void Add(const std::vector<const DataModel::DataAbs*>& list) {
      std::lock_guard<std::mutex> lock(m_lock);
      for (const DataModel::DataAbs* d : list) ++m_posted[d];
    }
    void TakeOver(const std::vector<const DataModel::DataAbs*>& list) {
      std::lock_guard<std::mutex> lock(m_lock);
      for (const DataModel::DataAbs* d : list) {
        const auto found = m_posted.find(d);
        if (found != m_posted.end()) m_sent[d] = found->second;
      }
    }
    // The entries of a job that runs now and still have to go out.
    std::vector<const DataModel::DataAbs*> Run(const std::vector<const DataModel::DataAbs*>& list) {
      std::lock_guard<std::mutex> lock(m_lock);
      std::vector<const DataModel::DataAbs*> left;
      left.reserve(list.size());
      for (const DataModel::DataAbs* d : list) {
        if (--m_posted[d] == 0) m_posted.erase(d);
        const auto sent = m_sent.find(d);
        if (sent == m_sent.end()) {
          left.push_back(d);
          continue;
        }
        if (--sent->second == 0) m_sent.erase(sent);
      }
      return left;
    }

   private:
    std::mutex m_lock;
    std::map<const DataModel::DataAbs*, unsigned> m_posted;
    std::map<const DataModel::DataAbs*, unsigned> m_sent;
  };

  void Publish(const std::vector<const DataModel::DataAbs*>& list) {
    const boost::weak_ptr<Publisher> weak(m_publisher);
    const std::shared_ptr<Queued> queued = m_queued;
    queued->Add(list);
    PostJob([weak, list, queued] {
      const std::vector<const DataModel::DataAbs*> left = queued->Run(list);
      if (left.empty()) return;
      if (const boost::shared_ptr<Publisher> publisher = weak.lock()) publisher->Publish(left);
    });
  }
  void PostResync(const std::vector<const DataModel::DataAbs*>& list) {
    const boost::weak_ptr<Publisher> weak(m_publisher);
    PostJob([weak, list] {
      if (const boost::shared_ptr<Publisher> publisher = weak.lock()) publisher->Resync(list);
    });
  }
  void PostJob(const boost::function<void()>& job) { m_queue.Post(job); }

  std::mutex m_lock;
  boost::shared_ptr<Publisher> m_publisher;
  bool m_batching = false;
  std::vector<const DataModel::DataAbs*> m_pending;
  std::vector<const DataModel::DataAbs*> m_pendingResyncs;
  std::shared_ptr<Queued> m_queued = std::make_shared<Queued>();
  KPN::Utility::WorkQueueInterface& m_queue;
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
