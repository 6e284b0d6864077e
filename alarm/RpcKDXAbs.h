// The runtime side of the alarm RPC: pushes to the web processes and answers
// to their requests. RpcKDXNull serves a runtime without web processes.
#pragma once

#include "alarm/AlarmContainer.h"
#include "rpc/ServiceHandlerAbs.h"
#include "rpc/Token.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace Alarm {

// The Q2Q service id of the alarm RPC.
static constexpr std::uint8_t AlarmServiceId = 4;

// The first byte of an alarm RPC message: what a web process asks of the
// runtime, and what the runtime pushes to the web processes (an entry, with
// the same code as a web process's append, and the whole list).
enum AlarmRpcCode : std::uint8_t {
  AppendEntryCode = 0,
  ClearAllHistoryCode = 1,
  ClearSysHistoryCode = 2,
  ClearHistoryCode = 3,
  LoadHistoryCode = 4,
  ContainerCode = 5,
  GetHistoryCode = 6,
  UpdateIndicatorsCode = 7,
};

class RpcKDXAbs {
 public:
  virtual ~RpcKDXAbs() {}
  virtual void Register(const boost::shared_ptr<Q2Q::ServiceHandlerAbs>& handler) = 0;
  virtual void Unregister() = 0;
  // 0 handed to the transport, 2 transport gone or frame refused.
  virtual int SendEntry(const Alarm& entry) = 0;
  virtual int SendContainer(const AlarmContainer& entries) = 0;
  virtual int SendReply(int connection, Q2Q::Token token, std::uint8_t code, const AlarmContainer& entries) = 0;
  virtual int SendCompletion(int connection, Q2Q::Token token, std::uint8_t value) = 0;
};

class RpcKDXNull : public RpcKDXAbs {
 public:
  void Register(const boost::shared_ptr<Q2Q::ServiceHandlerAbs>&) override {}
  void Unregister() override {}
  int SendEntry(const Alarm&) override { return 0; }
  int SendContainer(const AlarmContainer&) override { return 0; }
  int SendReply(int, Q2Q::Token, std::uint8_t, const AlarmContainer&) override { return 0; }
  int SendCompletion(int, Q2Q::Token, std::uint8_t) override { return 0; }
};

}  // namespace Alarm
