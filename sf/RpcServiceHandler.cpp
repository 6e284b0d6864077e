// The runtime process's side of the remote special functions.
#include "sf/Factory.h"
#include "sf/RemoteFunctions.h"

#include "rpc/Exception.h"
#include "rpc/MarshallReader.h"
#include "rpc/MarshallWriter.h"
#include "rpc/RpcClient.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

#include <boost/bind/bind.hpp>

#include <mutex>
#include <vector>

namespace SF {
namespace detail {

namespace {

Param ReadParam(Q2Q::detail::MarshallReader& reader) {
  std::uint32_t number = 0;
  std::string text;
  reader.Read32(number);
  reader.ReadString(text);
  return Param(number, text);
}

// Messages raised during a remote run go to the process's collector.
void InstallCollectorOnce() {
  static std::once_flag once;
  std::call_once(once, [] { SystemMessage::RegisterCollector(); });
}

void WriteReply(Q2Q::detail::MarshallWriter& writer, std::uint8_t result,
                const std::vector<SystemMessage::CollectedMessage>& messages) {
  writer.Write8(result);
  writer.WriteCount(messages.size());
  for (const SystemMessage::CollectedMessage& m : messages) {
    writer.Write32(static_cast<std::uint32_t>(m.id));
    writer.WriteString(m.text);
    writer.Write32(static_cast<std::uint32_t>(m.level));
    writer.Write32(static_cast<std::uint32_t>(m.action));
  }
}

}  // namespace

RpcServiceHandler::RpcServiceHandler(const boost::shared_ptr<Q2Q::RpcClient>& client) : m_client(client) {
  InstallCollectorOnce();
}

void RpcServiceHandler::SetTable(const boost::shared_ptr<SpecialFunctions>& table) { m_table = table; }

bool RpcServiceHandler::Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) {
  Q2Q::detail::MarshallReader reader(payload);
  std::uint16_t id = 0, value = 0;
  std::uint32_t button = 0;
  std::uint8_t caller = 0;
  Param first, second;
  try {
    reader.Read16(id);
    first = ReadParam(reader);
    second = ReadParam(reader);
    // The button lives in the other process; it is never used here.
    reader.Read32(button);
    reader.Read16(value);
    reader.Read8(caller);
  } catch (const Q2Q::detail::MarshallReadBufferUnderflow&) {
    KPN_LOG(kq::Logger::Log::Warning, "SpecialFunction") << "A remote special-function request ended early\n";
    return true;
  }
  const std::uint32_t tokenValue = token.Value();
  // A request still queued when the module goes is dropped.
  const boost::weak_ptr<RpcServiceHandler> self = shared_from_this();
  KPN::Utility::WorkQueue::Instance().Post([self, connection, tokenValue, id, first, second, caller, value] {
    if (const boost::shared_ptr<RpcServiceHandler> handler = self.lock())
      handler->Execute(connection, tokenValue, id, first, second, static_cast<Caller>(caller),
                       static_cast<std::int16_t>(value));
  });
  return true;
}

void RpcServiceHandler::Execute(int connection, std::uint32_t token, std::uint16_t id, const Param& first,
                                const Param& second, Caller caller, std::int16_t value) {
  // A web process has its runtime run only the functions its table
  // forwards, for a button or a script; anything else is answered 0 and
  // runs nothing.
  const bool allowed = IsForwardedByWebTable(id) && (caller == Caller::Screen || caller == Caller::Script);
  if (!allowed) {
    KPN_LOG(kq::Logger::Log::Warning, "SpecialFunction")
        << "A web process asked for special function " << id << " as caller " << unsigned(caller) << "; refused\n";
  }
  bool result = false;
  std::vector<SystemMessage::CollectedMessage> messages;
  {
    const SystemMessage::ScopedCollecting collecting;
    // The web process's operator learns that the function is not there
    // for it, as for an id no table holds.
    if (!allowed) SpecialFunctions::ReportUnknownFunction(id);
    result = allowed && m_table && m_table->Execute(id, first, second, nullptr, caller, value);
    messages = collecting.Messages();
  }
  std::size_t size = 3;
  for (const SystemMessage::CollectedMessage& m : messages) size += 14 + m.text.size();
  try {
    m_client->SendTo(
        connection, Q2Q::detail::CompletionServiceId, token, size,
        boost::bind(&WriteReply, boost::placeholders::_1, std::uint8_t(result ? 1 : 0), boost::cref(messages)));
  } catch (const std::exception& e) {
    // A text too long for its length field: no reply; the caller times out.
    KPN_LOG(kq::Logger::Log::Error, "SpecialFunction")
        << "Remote special-function reply not sent: " << e.what() << "\n";
  }
}

}  // namespace detail
}  // namespace SF
