#include "rpc/sysmsg/RpcServiceHandler.h"

#include "rpc/MarshallReader.h"
#include "utility/WorkQueue.h"

#include <boost/bind/bind.hpp>

namespace SystemMessage {
namespace detail {

void RpcServiceHandlerExecuter::Raise(ID id, const std::string& text, int32_t level, int32_t action) {
  // The peer is another program: a value this process does not know must
  // not make the observers throw on the GUI thread.
  SystemMessage::Raise(id, text, ClampLevel(level), ClampAction(action));
}

RpcServiceHandler::RpcServiceHandler() : m_queue(&KPN::Utility::WorkQueue::Instance()) {}

RpcServiceHandler::RpcServiceHandler(KPN::Utility::WorkQueueInterface& queue) : m_queue(&queue) {}

bool RpcServiceHandler::Handle(int, Q2Q::Token, boost::asio::const_buffer payload) {
  Q2Q::detail::MarshallReader reader(payload);
  uint32_t id = 0, level = 0, action = 0;
  std::string text;
  reader.Read32(id);
  reader.ReadString(text);
  reader.Read32(level);
  reader.Read32(action);
  m_queue->Post(boost::bind(&RpcServiceHandlerExecuter::Raise, m_executer, static_cast<ID>(id), text,
                            static_cast<int32_t>(level), static_cast<int32_t>(action)));
  return true;
}

}  // namespace detail
}  // namespace SystemMessage
