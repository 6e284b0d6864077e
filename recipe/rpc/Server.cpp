#include "recipe/rpc/Server.h"

#include "rpc/FrameHeader.h"
#include "rpc/RpcClient.h"
#include "utility/Log.h"

#include <exception>

namespace Recipe {
namespace Rpc {

int Server::Send(const Message& notification, const int* except) {
  if (!m_rpc) return Q2Q::CallNoTransport;
  const std::size_t size = PayloadSize(Direction::Notification, notification);
  const auto write = [&notification](Q2Q::detail::MarshallWriter& writer) {
    Write(writer, Direction::Notification, notification);
  };
  try {
    return except ? m_rpc->NotifyAllBut(*except, ServiceId, size, write) : m_rpc->Notify(ServiceId, size, write);
  } catch (const std::exception& e) {
    KPN_LOG(kq::Logger::Log::Error, "Recipe")
        << "Recipe notification " << unsigned(notification.operation) << " not sent: " << e.what() << "\n";
    return Q2Q::CallNoTransport;
  }
}

int Server::Notify(const Message& notification) { return Send(notification, nullptr); }

int Server::NotifyAllBut(int connection, const Message& notification) { return Send(notification, &connection); }

int Server::Answer(int connection, Q2Q::Token token, std::uint8_t request, const Reply& reply) {
  if (!m_rpc) return Q2Q::CallNoTransport;
  const ReplyKind kind = ReplyKindOf(request);
  try {
    return m_rpc->SendTo(connection, Q2Q::detail::CompletionServiceId, token.Value(), ReplySize(kind, reply),
                         [kind, &reply](Q2Q::detail::MarshallWriter& writer) { WriteReply(writer, kind, reply); });
  } catch (const std::exception& e) {
    // A reply that cannot be marshalled is not sent: the web process
    // gives up after its time-out.
    KPN_LOG(kq::Logger::Log::Error, "Recipe")
        << "Reply to recipe request " << unsigned(request) << " not sent: " << e.what() << "\n";
    return Q2Q::CallNoTransport;
  }
}

Message Notification(std::uint8_t operation, std::uint16_t recipe, std::uint16_t entry) {
  Message message;
  message.operation = operation;
  message.recipe = recipe;
  message.entry = entry;
  return message;
}

}  // namespace Rpc
}  // namespace Recipe
