#include "tags/rpc/WebClient.h"

#include "platform/comm/DataModel/StoreHold.h"
#include "rpc/MarshallWriter.h"
#include "rpc/ResponseWaiter.h"
#include "rpc/RpcClient.h"
#include "tags/rpc/IDMapper.h"
#include "tags/rpc/Publishing.h"
#include "tags/rpc/Server.h"
#include "tags/rpc/ValueChangeObserver.h"
#include "utility/Log.h"

#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <string>

namespace Tag {
namespace Rpc {

namespace {

// One acknowledged publish request; holds the transport only weakly, so a
// job that runs after teardown does nothing.
struct AsyncPublisher {
  boost::weak_ptr<Q2Q::RpcClient> rpc;
  SerializedValues values;

  void operator()() const { Send(); }

  bool Send() const {
    const boost::shared_ptr<Q2Q::RpcClient> client = rpc.lock();
    if (!client) return false;
    std::uint8_t reply = 0;
    Q2Q::detail::ByteResponseWaiter waiter(reply);
    client->Call(
        TagServiceId, 1 + SerializedValuesSize(values.begin(), values.end()),
        [this](Q2Q::detail::MarshallWriter& writer) {
          writer.Write8(CommandPublish);
          WriteSerializedValues(writer, values.begin(), values.end());
        },
        waiter);
    if (reply == 0) {
      KPN_LOG(kq::Logger::Log::Debug, "tag") << "publish operation not successful\n";
    }
    return reply != 0;
  }
};

// One request for the current values of tags whose values this process
// deferred. The answer is stored where it is read (by the transport's
// thread, or by the caller that reads its own reply), before any frame that
// follows it is handled: a value the serving side publishes after answering
// comes after the answer on the same connection, and is stored after it.
struct AsyncResync {
  boost::weak_ptr<Q2Q::RpcClient> rpc;
  IdMapping mapping;
  std::vector<unsigned int> ids;

  void operator()() const {
    const boost::shared_ptr<Q2Q::RpcClient> client = rpc.lock();
    if (!client) return;
    const IdMapping& map = mapping;
    Q2Q::detail::FunctionResponseWaiter waiter([&map](Q2Q::detail::MarshallReader& reader) {
      std::uint8_t first = 0, success = 0;
      reader.Read8(first);
      reader.Read8(success);
      SerializedValues values;
      ReadSerializedValues(reader, values);
      if (!success) return;
      // The serving side's values: not to be published back to it.
      const ValueChangeObserver::Receiving receiving;
      for (const SerializedValue& value : values)
        if (DataModel::DataAbs* data = map.toData ? map.toData(value.tagId) : nullptr) ReceiveData(*data, value.bytes);
    });
    const int call = client->Call(
        TagServiceId, 1 + 2 + 4 * ids.size(),
        [this](Q2Q::detail::MarshallWriter& writer) {
          writer.Write8(CommandSyncTags);
          writer.WriteCount(ids.size());
          writer.WriteTagIdList(ids);
        },
        waiter);
    if (call != Q2Q::CallOk) {
      KPN_LOG(kq::Logger::Log::Info, "tag") << "tags not read again from the runtime\n";
    }
  }
};

}  // namespace

WebClient::WebClient(const boost::shared_ptr<Q2Q::RpcClient>& rpc, const boost::shared_ptr<IDMapper>& mapper)
    : Endpoint(rpc, mapper), m_client(rpc, m_mapping) {}

std::uint32_t WebClient::GetResponseTimeout() const { return m_rpc->GetResponseTimeout(); }

bool WebClient::PublishAsync(const std::vector<const DataModel::DataAbs*>& data, AsyncQueueAbs& queue) {
  const boost::weak_ptr<Q2Q::RpcClient> weak(m_rpc);
  SerializedValues values;
  if (!EncodeValues(m_mapping, data, values)) return false;
  for (SerializedValues& list : SplitForSending(std::move(values))) queue.Post(AsyncPublisher{weak, std::move(list)});
  return true;
}

void WebClient::ResyncAsync(const std::vector<const DataModel::DataAbs*>& data, AsyncQueueAbs& queue) {
  std::vector<unsigned int> ids;
  for (const DataModel::DataAbs* d : data) {
    const std::pair<bool, std::uint32_t> id = m_mapper->GetTagId(d);
    if (id.first) ids.push_back(id.second);
  }
  for (std::size_t first = 0; first < ids.size(); first += MaxListCount) {
    const std::size_t last = std::min(ids.size(), first + MaxListCount);
    queue.Post(AsyncResync{m_rpc, m_mapping, std::vector<unsigned int>(ids.begin() + first, ids.begin() + last)});
  }
}

bool WebClient::Publish(const std::vector<const DataModel::DataAbs*>& data) {
  SerializedValues values;
  if (!EncodeValues(m_mapping, data, values)) return false;
  bool published = true;
  for (SerializedValues& list : SplitForSending(std::move(values)))
    published = AsyncPublisher{m_rpc, std::move(list)}.Send() && published;
  return published;
}

WebClientWrite::WebClientWrite(const boost::shared_ptr<WebClient>& client,
                               const boost::shared_ptr<ValueChangeObserver>& observer)
    : m_client(client), m_observer(observer) {}

bool WebClientWrite::Write(const kq::Core::DataList& data) {
  const boost::shared_ptr<WebClient> client = m_client.lock();
  if (!client) return false;
  std::vector<const DataModel::DataAbs*> shared;
  bool all = true;
  for (DataModel::DataAbs* d : data) {
    const std::pair<bool, std::uint32_t> id = client->GetMapper()->GetTagId(d);
    if (id.first && IsShared(client->GetMapper()->GetValue(id.second))) {
      shared.push_back(d);
      continue;
    }
    // The runtime would write its own copy, which this process never
    // changes.
    KPN_LOG(kq::Logger::Log::Info, "tag") << "tag " << (id.first ? std::to_string(id.second) : std::string("?"))
                                          << " is not shared with the runtime: not written\n";
    all = false;
  }
  if (shared.empty()) return all;
  if (const boost::shared_ptr<ValueChangeObserver> observer = m_observer.lock()) observer->TakeOver(shared);
  if (!client->Publish(shared)) return false;
  // The runtime has what this thread stored and wrote now: a value it
  // publishes from here on is newer, so a store hold of this thread (a
  // script run) no longer keeps it out.
  for (const DataModel::DataAbs* d : shared) DataModel::StoreHold::Release(*const_cast<DataModel::DataAbs*>(d));
  return all;
}

}  // namespace Rpc
}  // namespace Tag
