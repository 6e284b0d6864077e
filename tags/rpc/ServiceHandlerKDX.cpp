#include "tags/rpc/ServiceHandlerKDX.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/Value.h"
#include "rpc/MarshallReader.h"
#include "rpc/MarshallWriter.h"
#include "rpc/ResponseWaiter.h"
#include "rpc/ResponseWaiterRegistration.h"
#include "rpc/RpcClient.h"
#include "tags/comm/AssignAndSyncWriteKDX.h"
#include "tags/comm/CommunicationAccess.h"
#include "tags/rpc/IDMapper.h"
#include "tags/rpc/Publishing.h"
#include "tags/rpc/Server.h"
#include "tags/rpc/Subscriber.h"
#include "tags/rpc/UserLogger.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

#include <exception>

namespace Tag {
namespace Rpc {

namespace {

const std::uint32_t CompletionService = 1;

std::vector<std::uint32_t> ReadIds(Q2Q::detail::MarshallReader& reader) {
  std::uint16_t count = 0;
  reader.Read16(count);
  std::vector<std::uint32_t> ids(count);
  for (std::uint32_t& id : ids) reader.Read32(id);
  return ids;
}

// The shared value of an id, or null: web processes reach no other tag.
Value* SharedValue(const IDMapper& mapper, std::uint32_t id) {
  Value* value = mapper.GetValue(id);
  return IsShared(value) && value->GetData() ? value : nullptr;
}

// A list answer {first, success, values} to one connection.
void SendValueList(Q2Q::RpcClient& rpc, int connection, Q2Q::Token token, std::uint8_t first, std::uint8_t success,
                   const SerializedValues& values) {
  rpc.SendTo(connection, CompletionService, token.Value(), 2 + SerializedValuesSize(values.begin(), values.end()),
             [&](Q2Q::detail::MarshallWriter& writer) {
               writer.Write8(first);
               writer.Write8(success);
               WriteSerializedValues(writer, values.begin(), values.end());
             });
}

// Keeps the user log collecting for as long as it lives, whatever happens.
class CollectScope {
 public:
  explicit CollectScope(UserLogger& logger) : m_logger(logger) { m_logger.SetCollectMode(1); }
  ~CollectScope() {
    m_logger.SetCollectMode(0);
    m_logger.ClearCollected();
  }

 private:
  UserLogger& m_logger;
};

// A web process's text write, run on the GUI thread: the result (and the last
// user log record it produced) goes back to the requester as command 5.
struct AssignAndSyncWriteElement {
  boost::shared_ptr<Server> server;
  boost::shared_ptr<AssignAndSyncWriteKDX> writer;
  boost::shared_ptr<UserLogger> logger;
  int connection;
  Value* value;
  std::string text;

  void operator()() const {
    CollectScope collecting(*logger);
    bool result = false;
    try {
      result = writer->HandleRemote(*value, text);
    } catch (const std::exception& error) {
      KPN_LOG(kq::Logger::Log::Info, "tag") << "remote write refused: " << error.what() << "\n";
    }
    UserLogger::Record record;
    const bool hasRecord = logger->GetCollectedCount() > 0;
    if (hasRecord) record = logger->GetCollected(logger->GetCollectedCount() - 1);
    SendResult(result, hasRecord, record);
  }

  void SendResult(bool result, bool hasRecord, const UserLogger::Record& record) const {
    Q2Q::RpcClient& rpc = *server->GetRpcClient();
    const auto io = rpc.LockTransport();
    if (!io) return;
    std::uint8_t reply = 0;
    Q2Q::detail::ByteResponseWaiter waiter(reply);
    io->AddResponseWaiter(waiter);
    Q2Q::detail::ResponseWaiterRegistration registration(io, waiter);
    const int sent = rpc.SendTo(connection, TagServiceId, waiter.GetToken(), 4 + 2 + record.text.size(),
                                [&](Q2Q::detail::MarshallWriter& w) {
                                  w.Write8(CommandAssignAndSyncWriteResult);
                                  w.Write8(result ? 1 : 0);
                                  w.Write8(hasRecord ? 1 : 0);
                                  w.Write8(hasRecord ? record.kind : 0);
                                  w.WriteString(record.text);
                                });
    if (sent == Q2Q::CallOk) waiter.Wait(rpc.GetResponseTimeout());
  }
};

// Writes values a web process changed to the PLCs behind them. Their data
// objects were marked as being written when the values were stored (see
// HandlePublish); the mark ends with the write. An element that never runs
// (dropped with the queue at the end of the process) leaves its marks.
struct PlcWriteElement {
  std::vector<Value*> values;

  void operator()() const {
    for (Value* value : values) {
      if (!value->IsInternal() && value->GetCommunicationIndex() != 0xFF) {
        try {
          CommunicationAccess::Instance().WriteTagSync(value);
        } catch (const std::exception& error) {
          KPN_LOG(kq::Logger::Log::Info, "tag") << "shared tag not written: " << error.what() << "\n";
        }
      }
      value->GetData()->EndWrite();
    }
  }
};

// Current values read on the GUI thread; only shared tags are answered.
struct UpdateTagsElement {
  int connection;
  Q2Q::Token token;
  boost::shared_ptr<Server> server;
  std::vector<std::uint32_t> ids;

  void operator()() const {
    TagDataPairs pairs;
    for (std::uint32_t id : ids)
      if (Value* value = SharedValue(*server->GetMapper(), id)) pairs.emplace_back(id, value->GetData());
    SerializedValues values;
    SerializeValues(pairs, values);
    // More values than one answer can carry: the first ones are sent.
    if (values.size() > MaxListCount) values.resize(MaxListCount);
    try {
      SendValueList(*server->GetRpcClient(), connection, token, 1, 1, values);
    } catch (const std::exception& error) {
      KPN_LOG(kq::Logger::Log::Info, "tag") << "tag update not answered: " << error.what() << "\n";
    }
  }
};

}  // namespace

ServiceHandlerKDX::ServiceHandlerKDX(const boost::shared_ptr<Server>& server, const boost::shared_ptr<IDMapper>& mapper,
                                     const boost::shared_ptr<Subscriber>& subscriber,
                                     const boost::shared_ptr<AssignAndSyncWriteKDX>& writer,
                                     const boost::shared_ptr<UserLogger>& logger)
    : m_server(server), m_mapper(mapper), m_subscriber(subscriber), m_writer(writer), m_logger(logger) {}

bool ServiceHandlerKDX::Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) {
  Q2Q::detail::MarshallReader reader(payload);
  std::uint8_t command = 0xFF;
  reader.Read8(command);
  Q2Q::RpcClient& rpc = *m_server->GetRpcClient();
  switch (command) {
    case CommandPublish: HandlePublish(connection, token, payload); break;
    case CommandSyncTags: HandleSyncTags(connection, token, payload); break;
    case CommandSubscribe:
    case CommandUnsubscribe: {
      const std::vector<std::uint32_t> ids = ReadIds(reader);
      if (command == CommandSubscribe)
        m_subscriber->Subscribe(ids);
      else
        m_subscriber->Unsubscribe(ids);
      rpc.SendCompletionByte(connection, token, 1);
      break;
    }
    case CommandAssignAndSyncWrite: HandleAssignAndSyncWrite(connection, token, payload); break;
    case CommandUpdateTags: HandleUpdateTags(connection, token, payload); break;
    default: rpc.SendCompletionByte(connection, token, 0); break;
  }
  return true;
}

void ServiceHandlerKDX::HandlePublish(int connection, Q2Q::Token token, boost::asio::const_buffer payload) {
  Q2Q::detail::MarshallReader reader(payload);
  SerializedValues values;
  ReadSerializedValues(reader, values);
  // The whole list is checked first: a refused entry applies nothing.
  std::vector<Value*> targets;
  targets.reserve(values.size());
  for (const SerializedValue& entry : values) {
    Value* value = SharedValue(*m_mapper, entry.tagId);
    if (!value) {
      if (!(token == Q2Q::Token())) m_server->GetRpcClient()->SendCompletionByte(connection, token, 0);
      return;
    }
    targets.push_back(value);
  }
  // The data objects count as being written from before the values are
  // stored until their PLC write has ended: a read of the PLC begun in
  // between (a cycle of the communication while the GUI thread is busy)
  // answers with the PLC's older value, which must neither replace the
  // published one nor be what the write then sends.
  for (Value* value : targets) value->GetData()->BeginWrite();
  for (std::size_t i = 0; i < values.size(); ++i) DeserializeData(*targets[i]->GetData(), values[i].bytes);
  // The PLCs behind the tags take the new values too; a PLC write blocks,
  // so it runs on the GUI thread rather than on the transport's.
  KPN::Utility::WorkQueue::Instance().Post(PlcWriteElement{targets});
  SendPublish(*m_server->GetRpcClient(), values, connection);
  if (!(token == Q2Q::Token())) m_server->GetRpcClient()->SendCompletionByte(connection, token, 1);
}

void ServiceHandlerKDX::HandleSyncTags(int connection, Q2Q::Token token, boost::asio::const_buffer payload) {
  Q2Q::detail::MarshallReader reader(payload);
  const std::vector<std::uint32_t> ids = ReadIds(reader);
  TagDataPairs pairs;
  pairs.reserve(ids.size());
  for (std::uint32_t id : ids) {
    Value* value = SharedValue(*m_mapper, id);
    if (!value) {
      SendValueList(*m_server->GetRpcClient(), connection, token, 1, 0, SerializedValues());
      return;
    }
    pairs.emplace_back(id, value->GetData());
  }
  SerializedValues values;
  SerializeValues(pairs, values);
  SendValueList(*m_server->GetRpcClient(), connection, token, 1, 1, values);
}

void ServiceHandlerKDX::HandleAssignAndSyncWrite(int connection, Q2Q::Token token, boost::asio::const_buffer payload) {
  Q2Q::detail::MarshallReader reader(payload);
  std::uint32_t id = 0;
  std::string text;
  reader.Read32(id);
  reader.ReadString(text);
  Value* value = SharedValue(*m_mapper, id);
  if (!value) {
    m_server->GetRpcClient()->SendCompletionByte(connection, token, 0);
    return;
  }
  KPN::Utility::WorkQueue::Instance().Post(
      AssignAndSyncWriteElement{m_server, m_writer, m_logger, connection, value, text});
  m_server->GetRpcClient()->SendCompletionByte(connection, token, 1);
}

void ServiceHandlerKDX::HandleUpdateTags(int connection, Q2Q::Token token, boost::asio::const_buffer payload) {
  Q2Q::detail::MarshallReader reader(payload);
  KPN::Utility::WorkQueue::Instance().Post(UpdateTagsElement{connection, token, m_server, ReadIds(reader)});
}

}  // namespace Rpc
}  // namespace Tag
