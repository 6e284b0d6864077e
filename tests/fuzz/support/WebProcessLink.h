// The web process's end of its link to the serving runtime inside a fuzz
// program: a scripted transport that keeps the handlers the web process's
// services register on it, a dispatcher that the stream reader hands the
// input's frames to, and the readings of the replies the web process waits
// for. Shared by the targets of the web process's services.
#pragma once

#include "rpc/Exception.h"
#include "rpc/ResponseWaiter.h"
#include "rpc/RpcClient.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "tests/fixtures/ScriptedIO.h"

#include <boost/asio/buffer.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

class Value;

namespace FuzzSupport {

struct WebProcessLink {
  // The transport answers nothing until a target scripts it; a call
  // unanswered waits a millisecond. A message that asks for the fatal
  // exit only records it.
  WebProcessLink();

  // Hands the frames of these services to the handlers the services
  // registered on the transport (with the completion service).
  void Serve(std::initializer_list<std::uint8_t> services);
  // The input read as the runtime's stream after the key, frame by frame,
  // then the work the handlers posted to the GUI thread.
  void Feed(const std::uint8_t* data, std::size_t size);
  // Every call the web process makes in `calls` gets the input as its
  // reply; a reply it cannot read is as a peer's broken frame.
  void Answer(const std::uint8_t* data, std::size_t size, const std::function<void()>& calls);

  boost::shared_ptr<Fixtures::ScriptedIO> io;
  boost::shared_ptr<Q2Q::RpcClient> rpc;
  Q2Q::detail::ServiceHandlerDispatcher dispatcher;
};

// Runs what was posted to the GUI thread, as the main loop would: a raised
// message whose action ends the runtime throws ShutDownError, which the main
// loop takes as the order to shut down; the rest of the queue still runs.
void RunPendingWork();

// A tag of the web process's store without a PLC behind it.
void AddLocalTag(std::uint32_t id, Value* value, bool shared = true);

// The reply of one waiting request, read as its waiter reads it.
template <class Result>
void ReadReply(const std::uint8_t* data, std::size_t size) {
  Result result;
  Q2Q::detail::ResultResponseWaiter<Result> waiter(result);
  try {
    waiter.OnResponse(boost::asio::const_buffer(data, size));
  } catch (const Q2Q::detail::Exception&) {
  }
}

}  // namespace FuzzSupport
