// The receiving end of Q2Q service 6 in a web-visualisation process.
#pragma once

#include "rpc/ServiceHandlerAbs.h"
#include "sysmsg/SystemMessage.h"

#include <string>

namespace KPN {
namespace Utility {
class WorkQueueInterface;
}
}  // namespace KPN

namespace SystemMessage {
namespace detail {

// What a posted message does on the GUI thread.
class RpcServiceHandlerExecuter {
 public:
  void Raise(ID id, const std::string& text, int32_t level, int32_t action);
};

class RpcServiceHandler : public Q2Q::ServiceHandlerAbs {
 public:
  // Takes the process-wide work queue.
  RpcServiceHandler();
  explicit RpcServiceHandler(KPN::Utility::WorkQueueInterface& queue);
  // Reads {i32 id, u16-length text, i32 level, i32 action} and posts the
  // re-raise; Q2Q::detail::MarshallReadBufferUnderflow for a short payload
  // (nothing is posted then). No reply is sent.
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;

 private:
  RpcServiceHandlerExecuter m_executer;
  KPN::Utility::WorkQueueInterface* m_queue;
};

}  // namespace detail
}  // namespace SystemMessage
