/*
 * Connects the shared tags to a publisher: an observer is attached to their data objects and given
 * a model that publishes through the server or the web client. The two set-up functions differ in
 * order, because the daemon serves its own values while the web process must first fetch them.
 */
#include "tags/rpc/Publishing.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/Value.h"
#include "tags/rpc/Server.h"
#include "tags/store/ValueManager.h"
#include "utility/ShutDownError.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>

namespace Tag {
namespace Rpc {

bool IsShared(const Value* value) { return value && value->HasFlag(SharedFlag); }

std::vector<Value*> SharedValues() {
  std::vector<Value*> shared;
  for (Value* value : *ValueManager::Instance())
    if (IsShared(value)) shared.push_back(value);
  return shared;
}

std::uint32_t PublisherDaemon::GetThreadId() const { return m_server->GetThreadId(); }

void PublisherDaemon::Publish(const std::vector<const DataModel::DataAbs*>& data) { m_server->Publish(data); }

void WorkQueuePoster::Post(const boost::function<void()>& job) { m_queue.Post(job); }

template class PublishingModel<PublisherDaemon>;
template class PublishingModel<PublisherKVB>;

namespace {

void Observe(const std::vector<Value*>& values, const boost::shared_ptr<ValueChangeObserver>& observer) {
  // Tags without a data object are skipped. The observer is passed as a bare pointer, so this call
  // gives the data objects no ownership of it.
  for (Value* value : values)
    if (IsShared(value) && value->GetData()) value->GetData()->AddObserver(observer.get());
}

}  // namespace

void SetUpPublishingDaemon(const std::vector<Value*>& values, const boost::shared_ptr<Server>& server,
                           const boost::shared_ptr<ValueChangeObserver>& observer) {
  Observe(values, observer);
  KPN::Utility::WorkQueueInterface& queue = KPN::Utility::WorkQueue::Instance();
  observer->ReplaceModel(std::unique_ptr<ValueChangeModelAbs>(
      new PublishingModel<PublisherDaemon>(boost::make_shared<PublisherDaemon>(server), queue)));
  // Started last, when observers and model are in place.
  server->Start();
}

void SetUpPublishingKVB(const std::vector<Value*>& values, const boost::shared_ptr<WebClient>& client,
                        const boost::shared_ptr<ValueChangeObserver>& observer) {
  // Started first, because the synchronisation below needs the running link.
  client->Start();
  kq::Core::DataList shared;
  for (Value* value : values)
    if (IsShared(value) && value->GetData()) shared.push_back(value->GetData());
  // Comes before Observe, so the observer is not yet attached while the initial values are read. A
  // failure throws with no observer attached and the model unchanged.
  if (!client->SyncTags(shared)) throw ShutDownError("sync tags from daemon failed");
  Observe(values, observer);
  KPN::Utility::WorkQueueInterface& queue = KPN::Utility::WorkQueue::Instance();
  observer->ReplaceModel(std::unique_ptr<ValueChangeModelAbs>(
      new PublishingModel<PublisherKVB>(boost::make_shared<PublisherKVB>(client, queue), queue)));
  // The handler outlives this call and must not keep the observer alive; once the observer is
  // gone, lock gives null and deferred values are ignored.
  const boost::weak_ptr<ValueChangeObserver> weak(observer);
  DataModel::SetDeferredValueHandler([weak](DataModel::DataAbs& data) {
    if (const boost::shared_ptr<ValueChangeObserver> resyncing = weak.lock()) resyncing->OnDeferredValue(&data);
  });
}

void TearDownPublishingKVB() { DataModel::SetDeferredValueHandler(nullptr); }

}  // namespace Rpc
}  // namespace Tag
