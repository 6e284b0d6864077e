#pragma once
// A web-visualisation process's end of the tag traffic with the serving
// runtime: start-up reads, subscriptions, text writes and the publishing of
// its own shared-tag changes.
#include "project/rpc/Client.h"
#include "tags/rpc/ClientAbs.h"
#include "tags/rpc/Endpoint.h"
#include "tags/rpc/SerializedValues.h"
#include "tags/comm/CommunicationAccess.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Tag {
namespace Rpc {

class IDMapper;
class ValueChangeObserver;

class WebClient : public ClientAbs, public Endpoint {
 public:
  // Where the acknowledged publish requests are run.
  class AsyncQueueAbs {
   public:
    virtual ~AsyncQueueAbs() = default;
    virtual void Post(const boost::function<void()>& job) = 0;
  };

  WebClient(const boost::shared_ptr<Q2Q::RpcClient>& rpc, const boost::shared_ptr<IDMapper>& mapper);

  bool Subscribe(const kq::Core::DataList& data) override { return m_client.Subscribe(data) != 0; }
  bool Unsubscribe(const kq::Core::DataList& data) override { return m_client.Unsubscribe(data) != 0; }
  // The serving side's immediate acknowledgement; the result comes later.
  std::uint8_t AssignAndSyncWrite(DataModel::DataAbs* data, const std::string& text) override {
    return m_client.WriteText(data, text);
  }
  std::uint32_t GetResponseTimeout() const override;

  // False when a data object has no tag id; otherwise the request is posted
  // on the queue and the acknowledgement is awaited there.
  bool PublishAsync(const std::vector<const DataModel::DataAbs*>& data, AsyncQueueAbs& queue);
  // Posts a request for the current values of the data objects on the
  // queue; the answer is stored on the transport's thread, in order with
  // the values the serving side publishes, and as ReceiveData does. Data
  // objects without tag id are left out.
  void ResyncAsync(const std::vector<const DataModel::DataAbs*>& data, AsyncQueueAbs& queue);
  // The same at once, waiting for each acknowledgement; false when a data
  // object has no tag id or a request was not acknowledged.
  bool Publish(const std::vector<const DataModel::DataAbs*>& data);
  // The current values of the data objects from the serving side; false
  // without a complete answer.
  bool SyncTags(const kq::Core::DataList& data) { return m_client.Read(data); }
  // Current values of the ids, read on the serving side's GUI thread.
  bool UpdateTags(const std::vector<std::uint32_t>& ids) { return m_client.ReadById(ids) != 0; }

 private:
  Client m_client;
};

// The PLC writes of a web process: the shared tags' values go to the serving
// runtime, which takes them and writes them to its PLCs; a tag that is not
// shared is not written (the runtime holds no value of this process for
// it). The runtime writes its PLCs for every value it is sent, so a change
// the observer has not published yet goes out with the write only, not
// again after it.
class WebClientWrite : public RemoteWriteAbs {
 public:
  explicit WebClientWrite(const boost::shared_ptr<WebClient>& client,
                          const boost::shared_ptr<ValueChangeObserver>& observer = nullptr);
  bool Write(const kq::Core::DataList& data) override;

 private:
  boost::weak_ptr<WebClient> m_client;
  boost::weak_ptr<ValueChangeObserver> m_observer;
};

}  // namespace Rpc
}  // namespace Tag
