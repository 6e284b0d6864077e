/*
 * Carries graph commands and notifications between the runtime and the web processes. Client packs
 * a request and waits in CallFor for the reply bytes; ServiceHandlerKDX decodes it, acts on the
 * block from the work queue, replies to the requester and tells the other connections through
 * Server. ServiceHandlerKVB applies such notifications to its own process's block, also from the
 * work queue. Both handlers hold the manager weakly, so a task that runs after the pointer has
 * expired does nothing.
 */
#include "trend/GraphRpc.h"

#include "rpc/MarshallReader.h"
#include "trend/GraphBlockManager.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

namespace GraphCore {
namespace Rpc {

namespace {

// Must agree with what WritePayload writes: one byte of operation and two of id make 3, a state
// byte makes 4. A negative state means that the message has no state byte.
std::size_t PayloadSize(int state) { return state < 0 ? 3 : 4; }

void WritePayload(Q2Q::detail::MarshallWriter& w, std::uint8_t operation, std::uint16_t id, int state) {
  w.Write8(operation);
  w.Write16(id);
  if (state >= 0) w.Write8(std::uint8_t(state));
}

}  // namespace

int Server::Send(std::uint8_t operation, std::uint16_t id, int state) {
  if (!m_rpcClient) return Q2Q::CallNoTransport;
  return m_rpcClient->Notify(ServiceId, PayloadSize(state),
                             [=](Q2Q::detail::MarshallWriter& w) { WritePayload(w, operation, id, state); });
}

int Server::SendStateChange(std::uint16_t id, std::uint8_t state) { return Send(BlockState, id, state); }
int Server::SendUpdateAfterLoadArchive(std::uint16_t id) { return Send(UpdateAfterLoadArchive, id, -1); }
int Server::SendUpdateGraphControl(std::uint16_t id) { return Send(UpdateGraphControl, id, -1); }
int Server::SendNewSamples(std::uint16_t id) { return Send(NewSamples, id, -1); }

int Server::SendToOthers(int connection, std::uint8_t operation, std::uint16_t id, int state) {
  if (!m_rpcClient) return Q2Q::CallNoTransport;
  return m_rpcClient->NotifyAllBut(connection, ServiceId, PayloadSize(state),
                                   [=](Q2Q::detail::MarshallWriter& w) { WritePayload(w, operation, id, state); });
}

int Server::Reply(int connection, Q2Q::Token token, std::size_t size, const std::uint8_t* bytes) {
  if (!m_rpcClient) return Q2Q::CallNoTransport;
  return m_rpcClient->SendTo(connection, 1, token.Value(), size, [=](Q2Q::detail::MarshallWriter& w) {
    for (std::size_t i = 0; i < size; ++i) w.Write8(bytes[i]);
  });
}

namespace {

// Reads replySize bytes into out, one after the other. A failed call can leave out unset or partly
// filled, so callers look at the status before they use it.
int CallFor(const boost::shared_ptr<Q2Q::RpcClient>& client, std::size_t payload,
            const Q2Q::RpcClient::PayloadWriter& write, std::uint8_t* out, std::size_t replySize) {
  if (!client) return Q2Q::CallNoTransport;
  Q2Q::detail::FunctionResponseWaiter waiter([out, replySize](Q2Q::detail::MarshallReader& r) {
    for (std::size_t i = 0; i < replySize; ++i) r.Read8(out[i]);
  });
  return client->Call(ServiceId, payload, write, waiter);
}

}  // namespace

std::uint8_t Client::RequestStartStop(std::uint16_t id, std::int16_t mode, std::uint8_t& state) {
  std::uint8_t reply[2] = {0, 0};
  // Five bytes: operation, id and the 16-bit mode. The mode travels as unsigned and the handler
  // casts it back, so -1 goes out as 65535 and arrives as -1.
  const int status = CallFor(
      m_rpcClient, 5,
      [=](Q2Q::detail::MarshallWriter& w) {
        w.Write8(StartStop);
        w.Write16(id);
        w.Write16(std::uint16_t(mode));
      },
      reply, 2);
  // A failed call reads as refused and not recording, even if part of a reply came in.
  if (status != Q2Q::CallOk) reply[0] = reply[1] = 0;
  state = reply[1];
  return reply[0];
}

std::uint8_t Client::RequestGraphBlockState(std::uint16_t id, std::uint8_t& state) {
  std::uint8_t reply[3] = {0, 0, 0};
  const int status = CallFor(
      m_rpcClient, 3, [=](Q2Q::detail::MarshallWriter& w) { WritePayload(w, BlockState, id, -1); }, reply, 3);
  // The handler sends 0, 1 and the recording flag; the first byte is not looked at. A return value
  // of 0 thus means that the call failed, not that the block is stopped.
  if (status != Q2Q::CallOk) reply[1] = reply[2] = 0;
  state = reply[2];
  return reply[1];
}

std::uint8_t Client::RequestUpdateAfterLoadArchive(std::uint16_t id) {
  std::uint8_t reply = 0;
  if (CallFor(
          m_rpcClient, 3, [=](Q2Q::detail::MarshallWriter& w) { WritePayload(w, UpdateAfterLoadArchive, id, -1); },
          &reply, 1) != Q2Q::CallOk)
    return 0;
  return reply;
}

std::uint8_t Client::RequestUpdateGraphControl(std::uint16_t id) {
  std::uint8_t reply = 0;
  if (CallFor(
          m_rpcClient, 3, [=](Q2Q::detail::MarshallWriter& w) { WritePayload(w, UpdateGraphControl, id, -1); }, &reply,
          1) != Q2Q::CallOk)
    return 0;
  return reply;
}

bool ServiceHandlerKDX::Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) {
  std::uint8_t operation = 0;
  std::uint16_t id = 0;
  std::uint16_t mode = 0;
  try {
    Q2Q::detail::MarshallReader reader(payload);
    reader.Read8(operation);
    // NewSamples and operation bytes above 4 end here without a reply, before the id is read.
    if (operation != StartStop && (operation < BlockState || operation > UpdateGraphControl)) return true;
    reader.Read16(id);
    if (operation == StartStop) reader.Read16(mode);
  } catch (const std::exception& e) {
    // The runner thread goes on serving the connection.
    KPN_LOG(kq::Logger::Log::Error, "Graph") << "malformed graph request dropped: " << e.what() << "\n";
    return false;
  }
  // The payload is fully decoded by now, so the task works on copied values and does not need the
  // receive buffer. It holds the server strongly but the manager weakly, so a queued request does
  // not prolong the life of the manager's pointer.
  const boost::weak_ptr<GraphBlockManagerKDX*> weak = m_manager;
  const boost::shared_ptr<Server> server = m_server;
  KPN::Utility::WorkQueue::Instance().Post([=] {
    const boost::shared_ptr<GraphBlockManagerKDX*> alive = weak.lock();
    if (!alive) return;
    GraphBlockManagerKDX& manager = **alive;
    Trend::GraphBlock* block = manager.FindGraphBlock(id);
    switch (operation) {
      case StartStop: {
        const bool r = manager.StartStopGraphBlock(id, std::int16_t(mode), 0);
        // Looked up again, so that the state sent is that of the block as it stands after the
        // action; no block gives 0.
        block = manager.FindGraphBlock(id);
        const std::uint8_t reply[2] = {std::uint8_t(r ? 1 : 0), std::uint8_t(block && block->IsRecording() ? 1 : 0)};
        server->Reply(connection, token, 2, reply);
        server->SendToOthers(connection, BlockState, id, reply[1]);
        break;
      }
      case BlockState: {
        // An unknown id is answered like a block that does not record: 0, 1, 0.
        const std::uint8_t reply[3] = {0, 1, std::uint8_t(block && block->IsRecording() ? 1 : 0)};
        server->Reply(connection, token, 3, reply);
        break;
      }
      case UpdateAfterLoadArchive: {
        const std::uint8_t done = 1;
        // Sent before the controls restart, so the requester does not wait for that work; it gets
        // 1 even if no block has this id.
        server->Reply(connection, token, 1, &done);
        if (block) block->RestartGraphControls();
        server->SendToOthers(connection, UpdateAfterLoadArchive, id, -1);
        break;
      }
      case UpdateGraphControl: {
        const std::uint8_t done = 1;
        server->Reply(connection, token, 1, &done);
        if (block) block->InvalidateGraphControls();
        server->SendToOthers(connection, UpdateGraphControl, id, -1);
        break;
      }
    }
  });
  return true;
}

bool ServiceHandlerKVB::Handle(int, Q2Q::Token, boost::asio::const_buffer payload) {
  std::uint8_t operation = 0;
  std::uint16_t id = 0;
  std::uint8_t state = 0;
  try {
    Q2Q::detail::MarshallReader reader(payload);
    reader.Read8(operation);
    if (operation < NewSamples || operation > UpdateGraphControl) return true;
    reader.Read16(id);
    // Only a BlockState message carries a fourth byte; the others end after the id and must not be
    // read further.
    if (operation == BlockState) reader.Read8(state);
  } catch (const std::exception& e) {
    KPN_LOG(kq::Logger::Log::Error, "Graph") << "malformed graph notification dropped: " << e.what() << "\n";
    return false;
  }
  const boost::weak_ptr<GraphBlockManagerKVB*> weak = m_manager;
  KPN::Utility::WorkQueue::Instance().Post([=] {
    const boost::shared_ptr<GraphBlockManagerKVB*> alive = weak.lock();
    if (!alive) return;
    Trend::GraphBlock* block = (*alive)->FindGraphBlock(id);
    if (!block) return;
    switch (operation) {
      case NewSamples: block->OnNewData(); break;
      case BlockState: block->SetRunning(state != 0); break;
      case UpdateAfterLoadArchive: block->RestartGraphControls(); break;
      case UpdateGraphControl: block->InvalidateGraphControls(); break;
    }
  });
  return true;
}

void NotificatorKDX::Notify(const Trend::GraphControlList& controls) {
  Trend::Notificator::Notify(controls);
  if (m_server) m_server->SendNewSamples(m_id);
}

}  // namespace Rpc
}  // namespace GraphCore
