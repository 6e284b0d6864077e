/*
 * Carries one function call from the web process to the runtime and brings the outcome back.
 * Execute packs the call with WriteRequest, sends it and lets ReplyWaiter unpack the answer into a
 * Reply. Messages collected on the other side are then raised again in this process.
 */
#include "sf/RpcClient.h"

#include "rpc/MarshallReader.h"
#include "rpc/MarshallWriter.h"
#include "rpc/ResponseWaiter.h"
#include "rpc/RpcClient.h"
#include "sf/Factory.h"
#include "sysmsg/SystemMessage.h"

#include <boost/bind/bind.hpp>

#include <vector>

namespace SF {

namespace {

// The result starts at 0, so a reply that was never filled in makes Execute return false.
struct Reply {
  std::uint8_t result = 0;
  std::vector<SystemMessage::CollectedMessage> messages;
};

// Reads the result and the collected messages; a record that ends early
// raises the reader's underflow.
class ReplyWaiter : public Q2Q::detail::ResponseWaiter {
 public:
  explicit ReplyWaiter(Reply& reply) : m_reply(reply) {}

 protected:
  // The order of the reads is the wire format and must match the sender: result, count, then id,
  // text, level and action for each message.
  void Read(Q2Q::detail::MarshallReader& reader) override {
    Reply read;
    reader.Read8(read.result);
    std::uint16_t count = 0;
    reader.Read16(count);
    for (std::uint16_t i = 0; i < count; ++i) {
      std::uint32_t id = 0, level = 0, action = 0;
      std::string text;
      reader.Read32(id);
      reader.ReadString(text);
      reader.Read32(level);
      reader.Read32(action);
      read.messages.push_back(SystemMessage::CollectedMessage{static_cast<SystemMessage::ID>(id), text,
                                                              static_cast<std::int32_t>(level),
                                                              static_cast<std::int32_t>(action)});
    }
    // Assigned only after everything has been read, so an underflow part way leaves the caller's
    // Reply as it was.
    m_reply = read;
  }

 private:
  Reply& m_reply;
};

void WriteBytes(Q2Q::detail::MarshallWriter& writer, const std::vector<unsigned char>& bytes) {
  writer.WriteBytes(bytes);
}

}  // namespace

// Numbers go out low byte first: id 0x1234 becomes 34 12. On false, out may hold a partial request
// and must not be sent.
bool WriteRequest(std::uint16_t id, const Param& first, const Param& second, std::uint32_t button, std::int16_t value,
                  Caller caller, std::vector<unsigned char>& out) {
  out.clear();
  out.push_back(static_cast<unsigned char>(id & 0xFF));
  out.push_back(static_cast<unsigned char>(id >> 8));
  if (!WriteWire(first, out) || !WriteWire(second, out)) return false;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(button >> (8 * i)));
  // Made unsigned before it is split, so -2 becomes 0xFFFE and goes out as FE FF.
  const std::uint16_t v = static_cast<std::uint16_t>(value);
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(caller));
  return true;
}

bool RpcClient::Execute(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button,
                        std::int16_t value, Caller caller) {
  if (!m_client) return false;
  std::vector<unsigned char> payload;
  // Whether a button triggered the call; its address means nothing in the
  // other process and is not sent.
  const std::uint32_t buttonValue = button ? 1 : 0;
  if (!WriteRequest(id, first, second, buttonValue, value, caller, payload)) return false;
  Reply reply;
  ReplyWaiter waiter(reply);
  // The payload is bound by reference to avoid a copy, so it has to outlive the call.
  const int sent = m_client->Call(ServiceId, payload.size(),
                                  boost::bind(&WriteBytes, boost::placeholders::_1, boost::cref(payload)), waiter);
  if (sent == Q2Q::CallTimedOut) return false;
  // Raised even when the result is 0, so the user sees why a call failed. Level and action arrive
  // as plain integers and are clamped first.
  for (const SystemMessage::CollectedMessage& m : reply.messages)
    SystemMessage::Raise(m.id, m.text, SystemMessage::ClampLevel(m.level), SystemMessage::ClampAction(m.action));
  return reply.result != 0;
}

}  // namespace SF
