#include "recipe/rpc/Client.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "rpc/ResponseWaiter.h"
#include "rpc/RpcClient.h"
#include "utility/Log.h"

#include <exception>

namespace Recipe {
namespace Rpc {

namespace {

template <class Result>
int CallFor(Q2Q::RpcClient& rpc, const Message& request, Result& result) {
  Q2Q::detail::ResultResponseWaiter<Result> waiter(result);
  return rpc.Call(
      ServiceId, PayloadSize(Direction::Request, request),
      [&request](Q2Q::detail::MarshallWriter& writer) { Write(writer, Direction::Request, request); }, waiter);
}

int Call(Q2Q::RpcClient& rpc, const Message& request, Reply& reply) {
  switch (ReplyKindOf(request.operation)) {
    case ReplyKind::Byte: return CallFor(rpc, request, reply.result);
    case ReplyKind::Values: {
      LoadedValues loaded;
      const int call = CallFor(rpc, request, loaded);
      reply.result = loaded.result;
      reply.values = std::move(loaded.values);
      return call;
    }
    case ReplyKind::Number: {
      Q2Q::detail::FlagAndNumber number;
      const int call = CallFor(rpc, request, number);
      reply.result = number.result;
      reply.number = number.number;
      return call;
    }
    case ReplyKind::NumberAndText: {
      Q2Q::detail::FlagNumberAndText both;
      const int call = CallFor(rpc, request, both);
      reply.result = both.result;
      reply.number = both.number;
      reply.text = std::move(both.text);
      return call;
    }
  }
  return Q2Q::CallNoTransport;
}

}  // namespace

bool Client::Request(const Message& request, Reply& reply) {
  reply = Reply();
  if (!m_rpc) return false;
  int call = Q2Q::CallNoTransport;
  try {
    call = Call(*m_rpc, request, reply);
  } catch (const std::exception& e) {
    // A name longer than its length field: nothing was sent.
    KPN_LOG(kq::Logger::Log::Error, "Recipe")
        << "Recipe request " << unsigned(request.operation) << " not sent: " << e.what() << "\n";
    return false;
  }
  if (call != Q2Q::CallOk) {
    KPN_LOG(kq::Logger::Log::Warning, "Recipe")
        << "Recipe request " << unsigned(request.operation)
        << (call == Q2Q::CallTimedOut ? " not answered in time\n" : " not sent: no link to the runtime\n");
    reply = Reply();
    return false;
  }
  return reply.result != 0;
}

bool Client::LoadRecipe(std::uint8_t client, std::uint16_t recipe, std::uint16_t entry) {
  Message request;
  request.operation = RequestId::LoadRecipe;
  request.client = client;
  request.recipe = recipe;
  request.entry = entry;
  Reply reply;
  if (!Request(request, reply)) return false;
  const std::size_t written = WriteValuesIntoTags(reply.values, true);
  KPN_LOG(kq::Logger::Log::Debug, "Recipe")
      << "Entry " << entry << " of recipe " << recipe << " loaded by the runtime: " << written << " of "
      << reply.values.size() << " value(s) taken\n";
  return true;
}

std::size_t WriteValuesIntoTags(const std::vector<Tag::Rpc::SerializedValue>& values, bool lifted) {
  std::size_t written = 0;
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  for (const Tag::Rpc::SerializedValue& received : values) {
    Value* value = store ? store->GetValue(received.tagId) : nullptr;
    DataModel::DataAbs* data = value ? value->GetData() : nullptr;
    if (!data) continue;
    const bool restricted = lifted && data->IsRestrictedAccess();
    if (restricted) data->SetRestrictedAccess(false);
    Tag::Rpc::DeserializeData(*data, received.bytes);
    if (restricted) data->SetRestrictedAccess(true);
    KPN_LOG(kq::Logger::Log::Debug2, "Recipe")
        << "Tag " << received.tagId << " takes " << value->ToString() << " (" << received.bytes.size() << " bytes)\n";
    ++written;
  }
  return written;
}

}  // namespace Rpc
}  // namespace Recipe
