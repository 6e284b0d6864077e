// The runtime side's handler of alarm requests from web processes: decodes
// each frame on the Q2Q reader thread and posts its execution to the GUI
// thread.
#pragma once

#include "alarm/AlarmContainer.h"
#include "alarm/RpcKDXAbs.h"
#include "rpc/ServiceHandlerAbs.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

class ValueStoreAbs;

namespace Alarm {

class ServiceBackend;

// Performs the requests on the GUI thread.
class RpcServiceHandlerKDXExecuter {
 public:
  RpcServiceHandlerKDXExecuter(const boost::shared_ptr<ServiceBackend>& backend,
                               const boost::shared_ptr<RpcKDXAbs>& rpc);
  void AppendEntry(int connection, Q2Q::Token token, const Alarm& entry);
  void ClearAllHistory(int connection, Q2Q::Token token);
  void ClearSysHistory(int connection, Q2Q::Token token);
  void ClearHistory(int connection, Q2Q::Token token, const std::vector<std::uint8_t>& numberMask);
  void LoadHistory(int connection, Q2Q::Token token, bool keepUnstored);
  void GetHistory(int connection, Q2Q::Token token);
  void UpdateIndicators(int connection, Q2Q::Token token);
  bool HandleAppendEntry(const Alarm& entry);

 private:
  boost::shared_ptr<ServiceBackend> m_backend;
  boost::shared_ptr<RpcKDXAbs> m_rpc;
};

class RpcServiceHandlerKDX : public Q2Q::ServiceHandlerAbs {
 public:
  RpcServiceHandlerKDX(const boost::shared_ptr<ServiceBackend>& backend, const boost::shared_ptr<RpcKDXAbs>& rpc,
                       std::int32_t definitionBase, const boost::shared_ptr<ValueStoreAbs>& definitions);

  // A short or malformed frame is dropped with a log line.
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;

 private:
  void Dispatch(int connection, Q2Q::Token token, boost::asio::const_buffer payload);

  boost::shared_ptr<RpcKDXAbs> m_rpc;
  std::int32_t m_definitionBase;
  boost::shared_ptr<RpcServiceHandlerKDXExecuter> m_executer;
  boost::shared_ptr<ServiceBackend> m_backend;
  boost::shared_ptr<ValueStoreAbs> m_definitions;
};

}  // namespace Alarm
