/*
 * Joins a scripted transport, an RPC client and a dispatcher so that input can arrive in two ways.
 * Feed sends it through the stream reader to the registered handlers; Answer returns it as the
 * reply to the calls a target makes. Both then run the posted work and clear the sent messages,
 * which would otherwise pile up over many inputs.
 */
#include "WebProcessLink.h"

#include "StreamFeed.h"
#include "project/values/OptionalOwner.h"
#include "project/values/Value.h"
#include "rpc/ServiceHandlerCompletion.h"
#include "tags/store/ValueManager.h"
#include "utility/FatalHandler.h"
#include "utility/ShutDownError.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>

#include <exception>
#include <vector>

namespace FuzzSupport {

namespace {
const std::uint32_t kPayloadCap = 64 * 1024;
}  // namespace

WebProcessLink::WebProcessLink()
    : io(boost::make_shared<Fixtures::ScriptedIO>()), rpc(boost::make_shared<Q2Q::RpcClient>(io)) {
  KPN::Utility::SetFatalHandler([] {});
  rpc->SetResponseTimeout(1);
  dispatcher.Register(Q2Q::detail::CompletionServiceId, boost::make_shared<Q2Q::detail::ServiceHandlerCompletion>());
}

// Call this after the services have registered on io: an id without a handler there is skipped
// silently.
void WebProcessLink::Serve(std::initializer_list<std::uint8_t> services) {
  for (std::uint8_t service : services)
    if (const boost::shared_ptr<Q2Q::ServiceHandlerAbs> handler = io->FindServiceHandler(service))
      dispatcher.Register(service, handler);
}

void WebProcessLink::Feed(const std::uint8_t* data, std::size_t size) {
  FeedStream(dispatcher, data, size, kPayloadCap);
  RunPendingWork();
  io->ClearSent();
}

void WebProcessLink::Answer(const std::uint8_t* data, std::size_t size, const std::function<void()>& calls) {
  const Fixtures::ScriptedIO::Bytes reply(data, data + size);
  io->answer = [&reply](std::uint8_t, const Fixtures::ScriptedIO::Bytes&) { return reply; };
  try {
    calls();
  } catch (const Q2Q::detail::Exception&) {
  } catch (const ShutDownError&) {
  }
  // The script refers to the local reply, so it is removed before reply goes out of scope.
  io->answer = nullptr;
  RunPendingWork();
  io->ClearSent();
}

void RunPendingWork() {
  // A ShutDownError leaves ProcessPending early, so the loop calls it again; only a normal return
  // ends it.
  for (;;) {
    try {
      KPN::Utility::WorkQueue::Instance().ProcessPending();
      break;
    } catch (const ShutDownError&) {
    }
  }
}

// Ownership of value passes to the store, so callers hand over a new object and do not delete it.
void AddLocalTag(std::uint32_t id, Value* value, bool shared) {
  value->Init(0, 0, false, false, shared);
  value->SetCommunicationIndex(0xFF);  // no PLC behind
  ValueManager::Instance()->SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(value));
}

}  // namespace FuzzSupport
