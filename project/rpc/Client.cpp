/*
 * Sends tag operations over an RPC connection that it holds only weakly, and turns the replies
 * into results. Requests that name data objects are first translated to tag ids through the
 * mapping and then go through CallList, which ReadById uses directly; WriteText builds its own
 * request for a single tag. Values that come back are stored through the same mapping.
 */
#include "project/rpc/Client.h"

#include "rpc/MarshallReader.h"
#include "rpc/MarshallWriter.h"
#include "rpc/ResponseWaiter.h"
#include "rpc/RpcClient.h"

namespace Tag {
namespace Rpc {

namespace {

// The order of the reads is the reply's layout: one byte that is dropped, the success byte, a
// 16-bit count, then a 32-bit tag id and a byte vector per value.
void ReadValues(Q2Q::detail::MarshallReader& reader, std::uint8_t& success, std::vector<SerializedValue>& values) {
  std::uint8_t first = 0;
  reader.Read8(first);
  reader.Read8(success);
  std::uint16_t count = 0;
  reader.Read16(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    SerializedValue value;
    reader.Read32(value.tagId);
    reader.ReadByteVector(value.bytes);
    values.push_back(std::move(value));
  }
}

}  // namespace

int Client::CallList(Operation operation, const std::vector<std::uint32_t>& ids, std::uint8_t& success,
                     std::vector<SerializedValue>* values) {
  // The strong reference keeps the RPC client alive until the call returns, even if its owner lets
  // go of it meanwhile.
  const boost::shared_ptr<Q2Q::RpcClient> rpc = m_rpc.lock();
  if (!rpc) return Q2Q::CallNoTransport;
  const std::vector<unsigned int> list(ids.begin(), ids.end());
  auto write = [operation, &list](Q2Q::detail::MarshallWriter& writer) {
    writer.Write8(operation);
    writer.WriteCount(list.size());
    writer.WriteTagIdList(list);
  };
  // One operation byte, two bytes of count and four per id, so three ids give 15. Keep it in step
  // with what write emits.
  const std::size_t payload = 1 + 2 + 4 * list.size();
  if (values) {
    // The reply is collected in locals and handed over only after CallOk, so a failed call leaves
    // the caller's success and values as they were.
    std::vector<SerializedValue> received;
    std::uint8_t ok = 0;
    Q2Q::detail::FunctionResponseWaiter waiter(
        [&received, &ok](Q2Q::detail::MarshallReader& reader) { ReadValues(reader, ok, received); });
    const int result = rpc->Call(ServiceId, payload, write, waiter);
    if (result == Q2Q::CallOk) {
      success = ok;
      *values = std::move(received);
    }
    return result;
  }
  Q2Q::detail::ByteResponseWaiter waiter(success);
  return rpc->Call(ServiceId, payload, write, waiter);
}

bool Client::Read(const kq::Core::DataList& data) {
  if (data.empty()) return true;
  std::vector<std::uint32_t> ids;
  EvaluateTagIds(m_mapping, data, ids);
  std::uint8_t success = 0;
  std::vector<SerializedValue> values;
  // Objects without a tag id were skipped, so the comparison is with the ids sent: five objects of
  // which four have ids need four values.
  if (CallList(OperationRead, ids, success, &values) != Q2Q::CallOk || !success || values.size() != ids.size())
    return false;
  // Throws InvalidTagID when the reply names an id without a data object.
  ApplySerializedValues(values.begin(), values.end(), m_mapping);
  return true;
}

std::uint8_t Client::SubscribeOrNot(Operation operation, const kq::Core::DataList& data) {
  if (data.empty()) return 1;
  std::vector<std::uint32_t> ids;
  EvaluateTagIds(m_mapping, data, ids);
  std::uint8_t result = 0;
  // A failed call and a reply byte of 0 look the same to the caller.
  if (CallList(operation, ids, result, nullptr) != Q2Q::CallOk) return 0;
  return result;
}

std::uint8_t Client::Subscribe(const kq::Core::DataList& data) { return SubscribeOrNot(OperationSubscribe, data); }

std::uint8_t Client::Unsubscribe(const kq::Core::DataList& data) { return SubscribeOrNot(OperationUnsubscribe, data); }

std::uint8_t Client::ReadById(const std::vector<std::uint32_t>& ids) {
  std::uint8_t success = 0;
  std::vector<SerializedValue> values;
  if (CallList(OperationReadById, ids, success, &values) != Q2Q::CallOk) return 0;
  ApplySerializedValues(values.begin(), values.end(), m_mapping);
  return success;
}

std::uint8_t Client::WriteText(DataModel::DataAbs* data, const std::string& text) {
  // A data object without tag id would write to whatever tag the id
  // happens to name: nothing is sent.
  TagDataPairs pair;
  if (!EvaluateTagId(m_mapping, data, pair)) return 0;
  const boost::shared_ptr<Q2Q::RpcClient> rpc = m_rpc.lock();
  if (!rpc) return 0;
  const std::uint32_t tagId = pair.front().first;
  std::uint8_t result = 0;
  Q2Q::detail::ByteResponseWaiter waiter(result);
  // The size counts the operation, the tag id, two bytes for the text length and the text: five
  // characters give 12.
  const int call = rpc->Call(
      ServiceId, 1 + 4 + 2 + text.size(),
      [tagId, &text](Q2Q::detail::MarshallWriter& writer) {
        writer.Write8(OperationWriteText);
        writer.Write32(tagId);
        writer.WriteString(text);
      },
      waiter);
  return call == Q2Q::CallOk ? result : 0;
}

}  // namespace Rpc
}  // namespace Tag
